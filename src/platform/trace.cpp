// SPDX-License-Identifier: MIT
// Trace: the platform's events, one line each, into the file KPB_TRACE names.
#include "platform/trace.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Room for the time, the thread and the longest event with its detail; longer is cut short.
constexpr std::size_t TRACE_LINE_SIZE = 160;
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int TRACE_FILE_MODE = 0644;

// The trace file, or -1 when none was asked for.
static int trace_fd = -1;

void open_trace(char **environment) {
    const std::size_t name_length = std::strlen(TRACE_VARIABLE);
    for (char **entry = environment; entry != nullptr && *entry != nullptr; entry++) {
        if (std::strncmp(*entry, TRACE_VARIABLE, name_length) == 0 &&
            (*entry)[name_length] == '=' && (*entry)[name_length + 1] != '\0') {
            trace_fd = open(*entry + name_length + 1, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                            TRACE_FILE_MODE);
        }
    }
    trace("start, process", static_cast<int64_t>(getpid()));
}

namespace {

// A line built without formatting functions, which a signal handler may not call.
struct trace_line {
    char text[TRACE_LINE_SIZE];
    std::size_t length = 0;

    void add(char c) {
        if (length < sizeof text - 1) {
            text[length++] = c;
        }
    }
    void add(const char *s) {
        while (*s != '\0') {
            add(*s++);
        }
    }
    // At least `digits` digits, zeros in front.
    void add_number(int64_t n, int digits = 1) {
        if (n < 0) {
            add('-');
            n = -n;
        }
        char reversed[20];
        int count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while ((n != 0 || count < digits) && count < static_cast<int>(sizeof reversed));
        while (count > 0) {
            add(reversed[--count]);
        }
    }
};

} // namespace

// hh:mm:ss.mmm of the day in UTC, and the thread.
static void start_line(trace_line &line) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t of_day = static_cast<int64_t>(now.tv_sec) % SECONDS_PER_DAY;
    line.add_number(of_day / 3600, 2);
    line.add(':');
    line.add_number(of_day / 60 % 60, 2);
    line.add(':');
    line.add_number(of_day % 60, 2);
    line.add('.');
    line.add_number(now.tv_nsec / 1000000, 3);
    line.add(' ');
    line.add_number(static_cast<int64_t>(syscall(SYS_gettid)));
    line.add(' ');
}

// The descriptor's errno is the interrupted code's: kept as it was.
static void write_line(trace_line &line) {
    line.text[line.length++] = '\n';
    const int saved = errno;
    const ssize_t written = write(trace_fd, line.text, line.length);
    static_cast<void>(written);
    errno = saved;
}

void trace(const char *event) {
    if (trace_fd < 0) {
        return;
    }
    trace_line line;
    start_line(line);
    line.add(event);
    write_line(line);
}

void trace(const char *event, const char *detail) {
    if (trace_fd < 0) {
        return;
    }
    trace_line line;
    start_line(line);
    line.add(event);
    line.add(": ");
    line.add(detail != nullptr ? detail : "(none)");
    write_line(line);
}

void trace(const char *event, int64_t number) {
    if (trace_fd < 0) {
        return;
    }
    trace_line line;
    start_line(line);
    line.add(event);
    line.add(": ");
    line.add_number(number);
    write_line(line);
}
