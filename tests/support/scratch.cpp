// SPDX-License-Identifier: MIT
// Test support: one scratch folder per test process, removed when its test ends.
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folder made for the running test, and the process that made it: a child forked by a
// test (the damage campaign's start-ups) that exits must not take its parent's folder along.
struct scratch_folder {
    fs::path path;
    pid_t owner = 0;

    void remove() {
        if (!path.empty() && owner == getpid()) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            path.clear();
        }
    }
    // Cases made while the tests register (or are only listed) need a folder before any test
    // runs; it goes at the first test's start, or here at the latest.
    ~scratch_folder() {
        remove();
    }
} made;

// "Suite/Name.Case/3" as one file name: the instance's slashes would make folders.
std::string running_test_name() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                       : std::string("before-the-tests");
    for (char &c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

class remove_scratch_around_each_test : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        made.remove();
    }
    void OnTestEnd(const testing::TestInfo &) override {
        made.remove();
    }
};

// Listeners are owned by gtest once appended; done before main runs the tests.
const bool listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new remove_scratch_around_each_test);
    return true;
}();

} // namespace

std::string scratch_dir() {
    if (made.path.empty()) {
        made.path = fs::path(testing::TempDir()) /
                    ("kpb-" + running_test_name() + "-" + std::to_string(getpid()));
        made.owner = getpid();
        fs::create_directories(made.path);
    }
    return made.path.string();
}

std::string scratch_path(const std::string &name) {
    return (fs::path(scratch_dir()) / name).string();
}
