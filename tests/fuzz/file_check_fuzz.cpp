// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes through the three structure checks, and whatever a check passes
// through the library loader it stands guard for. The checks must never read outside the bytes,
// overflow or hang; the loaders must never crash on what the checks let through. Built and run
// by `make fuzz` under libFuzzer, and without it by the corpus replay (replay_main.cpp), which
// calls the same two entry points.
//
// The loaders take a file name, so the bytes reach them as the game's held copies do: through
// an in-memory file of this process's own, by its /proc/self/fd path. No file is written, and
// the workers of `-jobs` in one folder never see each other's input.
#include "assets/file_check.h"

#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

int scratch_fd = -1;
std::string scratch_path;

// The scratch file holds exactly these bytes, read from its start by every open of its path.
void write_scratch(const uint8_t *data, std::size_t size) {
    if (ftruncate(scratch_fd, 0) != 0) {
        std::abort();
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote =
            pwrite(scratch_fd, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0) {
            std::abort();
        }
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::abort();
    }
    set_color_depth(8);
    scratch_fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (scratch_fd < 0) {
        std::abort();
    }
    scratch_path = "/proc/self/fd/" + std::to_string(scratch_fd);
    return 0;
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
        destroy_bitmap(load_pcx(scratch_path.c_str(), pal));
    }
    if (datafile) {
        unload_datafile(load_datafile(scratch_path.c_str()));
    }
    if (sound) {
        destroy_sample(load_wav(scratch_path.c_str()));
    }
    return 0;
}
