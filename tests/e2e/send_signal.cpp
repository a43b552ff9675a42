// SPDX-License-Identifier: MIT
// Test helper: sends a signal a given time after a process has started taking care of it.
//
//   kpb-send-signal PID PROGRAM SIGNAL MS [COUNT GAP_MS]
//
// "Started" is the moment the process runs PROGRAM (a full path) and is seen holding
// (blocking) the signal or catching it, which the game does from its first instruction: the
// time counts from there, not from a fork that has not reached the game yet. Then COUNT signals
// (default 1) GAP_MS apart. Exit status 0 when all were sent, 1 when the process was never seen to
// start or went away first, 2 on wrong arguments.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The bit of one signal in a mask line of /proc/PID/status ("SigBlk:\t0000000000004002").
bool has_signal(const std::string &line, int signal_number) {
    unsigned long long mask = std::strtoull(line.c_str() + line.find('\t') + 1, nullptr, 16);
    return ((mask >> (signal_number - 1)) & 1) != 0;
}

bool takes_care_of(long pid, const std::string &program, int signal_number) {
    std::error_code error;
    const std::string proc = "/proc/" + std::to_string(pid);
    if (std::filesystem::read_symlink(proc + "/exe", error) != program) {
        return false;
    }
    std::ifstream status(proc + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if ((line.rfind("SigBlk:", 0) == 0 || line.rfind("SigCgt:", 0) == 0) &&
            has_signal(line, signal_number)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: kpb-send-signal PID PROGRAM SIGNAL MS [COUNT GAP_MS]\n");
        return 2;
    }
    const long pid = std::atol(argv[1]);
    const std::string program = argv[2];
    const int signal_number = std::atoi(argv[3]);
    const auto after = std::chrono::milliseconds(std::atol(argv[4]));
    const long count = argc == 7 ? std::atol(argv[5]) : 1;
    const auto gap = std::chrono::milliseconds(argc == 7 ? std::atol(argv[6]) : 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!takes_care_of(pid, program, signal_number)) {
        if (std::chrono::steady_clock::now() > limit) {
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    std::this_thread::sleep_for(after);
    for (long i = 0; i < count; i++) {
        if (kill(static_cast<pid_t>(pid), signal_number) != 0) {
            return 1;
        }
        std::this_thread::sleep_for(gap);
    }
    return 0;
}
