// libFuzzer target: any bytes through the three structure checks. They must never read outside
// the bytes, overflow or hang, whatever they are given. Built and run by `make fuzz`.
#include "assets/file_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    pcx_bytes_fault(data, size);
    datafile_bytes_fault(data, size);
    wav_bytes_fault(data, size);
    return 0;
}
