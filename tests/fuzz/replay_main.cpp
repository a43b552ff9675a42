// SPDX-License-Identifier: MIT
// The fuzz corpus replayed without libFuzzer: every file in the folders (or the files) named on
// the command line, in name order, through the fuzz target's own entry points. Built by the
// normal compiler into make check; in the sanitized build the sanitizers watch every input. A
// fault the fuzzer once found stays found: its input is kept in tests/fuzz/corpus.
//   kpb_fuzz_replay DIR|FILE...
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size);
// The sanitizers' hook for their last words, where a sanitizer is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// The input in hand, named when the replay dies on it.
std::string replaying;

void name_the_input() {
    const std::string line = "fuzz replay: failed on " + replaying + "\n";
    if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
        return;
    }
}

// A crash of the normal build (glibc's checks abort, a wild read faults): the input is named,
// then the signal does what it would have done.
void on_fatal_signal(int signal) {
    name_the_input();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Under the sanitizers their report comes first, then the name; their own handlers of the
// fatal signals stay in place.
void name_the_input_on_death() {
    if (__sanitizer_set_death_callback != nullptr) {
        __sanitizer_set_death_callback(name_the_input);
        return;
    }
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(signal, on_fatal_signal);
    }
}

// What an empty file is handed as: libFuzzer's inputs are never a null pointer either.
constexpr uint8_t NO_BYTES[1] = {0};

// The regular files a command-line name stands for, or none when it names nothing readable.
std::vector<fs::path> inputs_of(const fs::path &name) {
    std::vector<fs::path> found;
    std::error_code error;
    if (!fs::is_directory(name, error)) {
        if (fs::is_regular_file(name, error)) {
            found.push_back(name);
        }
        return found;
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(name, error)) {
        if (entry.is_regular_file(error)) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool replay(const fs::path &file, std::size_t &bytes_read) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        std::fprintf(stderr, "fuzz replay: %s: cannot be read\n", file.c_str());
        return false;
    }
    bytes_read += bytes.size();
    replaying = file.string();
    // A copy of exactly the file's size, as libFuzzer hands its inputs: one byte read past the
    // end is the sanitizer's to see.
    const std::vector<uint8_t> input(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(input.empty() ? NO_BYTES : input.data(), input.size());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kpb_fuzz_replay DIR|FILE...\n");
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    name_the_input_on_death();
    std::size_t inputs = 0;
    std::size_t bytes_read = 0;
    for (int i = 1; i < argc; i++) {
        const std::vector<fs::path> files = inputs_of(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "fuzz replay: %s: no inputs there\n", argv[i]);
            return 1;
        }
        for (const fs::path &file : files) {
            if (!replay(file, bytes_read)) {
                return 1;
            }
            inputs++;
        }
    }
    std::printf("fuzz replay: %zu inputs, %zu bytes, none crashed\n", inputs, bytes_read);
    return 0;
}
