// SPDX-License-Identifier: MIT
// Process: descriptors, limits, the library's start and the failed start.
#include "platform/process.h"

#include "platform/trace.h"

#include <X11/Xlib.h>
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

constexpr const char *PROGRAM_NAME = "kill-plovek-bug";
// Room for the libraries, their threads and the game's tables and pictures, with a margin: the
// game runs in about 43 MiB. Below that the library's threads fail, or its loaders return
// nothing, as if a file were unfit, or it crashes inside the display's code.
constexpr rlim_t ADDRESS_SPACE_NEEDED = rlim_t{64} << 20;

void open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this one, as the ones below are open.
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

void require_proc() {
    struct statfs proc {};
    if (statfs("/proc/self", &proc) != 0 || proc.f_type != PROC_SUPER_MAGIC) {
        fail_start("/proc", "not mounted, and the game needs it (mount -t proc proc /proc)");
    }
}

void require_address_space() {
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur < ADDRESS_SPACE_NEEDED) {
            fail_start("memory", std::to_string(limit.rlim_cur >> 20) +
                                     " MiB of address space allowed, the game needs " +
                                     std::to_string(ADDRESS_SPACE_NEEDED >> 20));
        }
    }
    trace("start: files checked, address space enough");
}

void forget_reason() {
    allegro_error[0] = '\0';
}

// The library leaves its reason empty when it finds neither a display nor a console, and when
// it cannot start one of its threads (too many processes, too little address space). Whether a
// thread can start now tells the two apart.
std::string library_reason(const std::string &otherwise) {
    if (allegro_error[0] != '\0') {
        return allegro_error;
    }
    pthread_t probe;
    int error = pthread_create(
        &probe, nullptr, [](void *) -> void * { return nullptr; }, nullptr);
    if (error != 0) {
        return std::string("cannot start a thread: ") + std::strerror(error);
    }
    pthread_join(probe, nullptr);
    return otherwise;
}

// Told apart from a display that is there but could not be reached for lack of room.
static std::string start_fault() {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return "no display or console to run on";
    }
    XCloseDisplay(display);
    return "out of threads or memory";
}

void start_library_for_display() {
    forget_reason();
    if (allegro_init() != 0) {
        fail_start("graphics library", library_reason(start_fault()));
    }
    trace("start: library started on the display");
}

void start_library_in_memory() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fail_start("graphics library", library_reason("cannot start"));
    }
}

std::string working_folder() {
    std::string name;
    return name_working_folder(name) ? name : "this folder";
}

bool name_working_folder(std::string &name) {
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) {
        name = std::strerror(errno);
        return false;
    }
    name = folder;
    return true;
}

// No allocation here: it is what ran out.
void out_of_memory() {
    allegro_exit();
    std::fputs("kill-plovek-bug: memory: ran out\n", stderr);
    std::exit(EXIT_FAILURE);
}

void fail_start(const char *what, const std::string &fault, const std::string &hint) {
    allegro_exit();
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM_NAME, what, fault.c_str());
    if (!hint.empty()) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, hint.c_str());
    }
    std::exit(EXIT_FAILURE);
}
