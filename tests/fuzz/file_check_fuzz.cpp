// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes through the three structure checks, and whatever a check passes
// through the library loader it stands guard for. The checks must never read outside the bytes,
// overflow or hang; the loaders must never crash on what the checks let through. Built and run
// by `make fuzz`, in its own folder, where it keeps one scratch file.
#include "assets/file_check.h"

#include <allegro.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

constexpr const char *SCRATCH_FILE = "fuzz-input";

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::abort();
    }
    set_color_depth(8);
    return 0;
}

static void write_scratch(const uint8_t *data, std::size_t size) {
    std::FILE *file = std::fopen(SCRATCH_FILE, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const bool picture = pcx_bytes_fault(data, size).empty();
    const bool datafile = datafile_bytes_fault(data, size).empty();
    const bool sound = wav_bytes_fault(data, size).empty();
    if (!picture && !datafile && !sound) {
        return 0;
    }
    write_scratch(data, size);
    if (picture) {
        PALETTE pal;
        destroy_bitmap(load_pcx(SCRATCH_FILE, pal));
    }
    if (datafile) {
        unload_datafile(load_datafile(SCRATCH_FILE));
    }
    if (sound) {
        destroy_sample(load_wav(SCRATCH_FILE));
    }
    return 0;
}
