// SPDX-License-Identifier: MIT
// The trace: nothing without its variable; with it, one whole line per event appended to what
// the file held, each with the time and the thread. Each case traces in a child process, as the
// trace once opened stays open for the life of its process.
#include "platform/trace.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs `events` in a child whose environment is `environment`; returns the child's id.
template <typename Events>
pid_t trace_in_child(std::vector<std::string> environment, Events events) {
    std::vector<char *> entries;
    for (std::string &entry : environment) {
        entries.push_back(entry.data());
    }
    entries.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        open_trace(entries.data());
        events();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return child;
}

// "hh:mm:ss.mmm " at the start.
bool has_time_of_day(const std::string &line) {
    const std::string shape = "00:00:00.000 ";
    if (line.size() < shape.size()) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); i++) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> lines_of(const std::string &path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(Trace, NoFileWithoutItsVariable) {
    const std::string path = scratch_path("trace");
    for (const char *entry : {"KPB_TRACE=", "KPB_TRACES=x", "KPB_TRACE"}) {
        trace_in_child({"HOME=/nonexistent", entry}, [] { trace("an event"); });
    }
    trace_in_child({"KPB_TRACEX=" + path}, [] { trace("an event"); });
    struct stat info {};
    EXPECT_NE(stat(path.c_str(), &info), 0);
}

TEST(Trace, OneWholeLinePerEventAppended) {
    const std::string path = scratch_path("trace");
    std::ofstream(path) << "an earlier run's line\n";
    const std::string long_detail(500, 'x');
    const pid_t child = trace_in_child({"PATH=/bin", "KPB_TRACE=" + path}, [&] {
        trace("grab keyboard", "taken");
        trace("signal: quit", int64_t{15});
        trace("a number", int64_t{-42});
        trace("zero", int64_t{0});
        trace("cut short", long_detail.c_str());
        trace("last");
    });
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "an earlier run's line");
    const std::string thread = " " + std::to_string(child) + " ";
    const char *events[] = {"start, process: ",
                            "grab keyboard: taken",
                            "signal: quit: 15",
                            "a number: -42",
                            "zero: 0",
                            "cut short: xxx",
                            "last"};
    for (size_t i = 1; i < lines.size(); i++) {
        EXPECT_TRUE(has_time_of_day(lines[i])) << lines[i];
        EXPECT_EQ(lines[i].substr(12, thread.size()), thread) << lines[i];
        EXPECT_NE(lines[i].find(events[i - 1]), std::string::npos) << lines[i];
    }
    EXPECT_NE(lines[1].find("process: " + std::to_string(child)), std::string::npos);
    // Cut to the line's room, its end kept.
    EXPECT_LT(lines[6].size(), 160u);
}
