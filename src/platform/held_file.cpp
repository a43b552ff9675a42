// SPDX-License-Identifier: MIT
// Held files: one read of each asset into a sealed in-memory file.
#include "platform/held_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Keeps a fixed table of in-memory file copies, looked up by name. Holding a file drops any older
// copy of that name, takes a free slot, checks the opened source, copies it into a memfd, then
// seals and maps that; a failure at any step empties the slot again. Afterwards the copy can be
// reached as mapped bytes or as a descriptor path until it is released. The table is shared
// without a lock, and a slot counts as taken exactly while its fd is not negative.
struct held_file {
    std::string name;
    int fd = -1;
    void *map = nullptr;
    std::size_t size = 0;
};

held_file held[MAX_HELD_FILES];

constexpr std::size_t COPY_BLOCK = 64 * 1024;
constexpr unsigned SEALS = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

held_file *find(const char *name) {
    for (held_file &h : held) {
        if (h.fd >= 0 && h.name == name) {
            return &h;
        }
    }
    return nullptr;
}

held_file *free_slot() {
    for (held_file &h : held) {
        if (h.fd < 0) {
            return &h;
        }
    }
    return nullptr;
}

// Copes with a half-filled slot, since either resource may be absent. The reset comes last because
// munmap still needs the size, and it puts fd back to -1, which frees the slot.
void drop(held_file &h) {
    if (h.map != nullptr) {
        munmap(h.map, h.size);
    }
    if (h.fd >= 0) {
        close(h.fd);
    }
    h = held_file{};
}

std::string read_fault(int error) {
    return std::string("cannot be read: ") + std::strerror(error);
}

// Opening a socket gives ENXIO; a FIFO opens at once without a writer because of O_NONBLOCK.
std::string open_fault(int error) {
    if (error == ENOENT) {
        return "file is missing";
    }
    return error == ENXIO ? "not a regular file" : read_fault(error);
}

bool write_all(int fd, const unsigned char *bytes, std::size_t n) {
    while (n > 0) {
        ssize_t put = write(fd, bytes, n);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        // A write may take only part of the block: if 65536 bytes are asked for and 40000 go out,
        // the next pass sends the remaining 25536.
        bytes += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// Copies what the file holds now, one byte past the guard at most; returns "" or the fault.
std::string copy_into(int from, int to, std::size_t &size) {
    unsigned char block[COPY_BLOCK];
    size = 0;
    // The bound is inclusive so that a file of exactly 2147483647 bytes gets one more read, which
    // returns 0 and ends in success; one byte more leaves the loop and is refused.
    while (size <= MAX_ASSET_BYTES) {
        ssize_t got = read(from, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return read_fault(errno);
        }
        if (got == 0) {
            return "";
        }
        if (!write_all(to, block, static_cast<std::size_t>(got))) {
            return "cannot be held in memory: " + std::string(std::strerror(errno));
        }
        size += static_cast<std::size_t>(got);
    }
    return "file is larger than 2 GiB";
}

std::string seal_and_map(held_file &h) {
    if (fcntl(h.fd, F_ADD_SEALS, SEALS) != 0) {
        return "cannot be held in memory: " + std::string(std::strerror(errno));
    }
    // mmap rejects a length of 0, so an empty file counts as held with a null map.
    if (h.size == 0) {
        return "";
    }
    h.map = mmap(nullptr, h.size, PROT_READ, MAP_SHARED, h.fd, 0);
    if (h.map == MAP_FAILED) {
        // MAP_FAILED is not null, so drop would otherwise try to unmap it.
        h.map = nullptr;
        return "cannot be held in memory: " + std::string(std::strerror(errno));
    }
    return "";
}

std::string fill(held_file &h, int file) {
    struct stat st {};
    if (fstat(file, &st) != 0) {
        return read_fault(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return "not a regular file";
    }
    // Refuses early by the reported size; copy_into counts again because the file may grow while
    // it is read.
    if (static_cast<unsigned long long>(st.st_size) > MAX_ASSET_BYTES) {
        return "file is larger than 2 GiB";
    }
    h.fd = memfd_create(h.name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (h.fd < 0) {
        return "cannot be held in memory: " + std::string(std::strerror(errno));
    }
    std::string fault = copy_into(file, h.fd, h.size);
    return fault.empty() ? seal_and_map(h) : fault;
}

} // namespace

std::string hold_file(const char *name) {
    // Releasing first lets a name be held again even when all ten slots are taken, but the older
    // copy is gone even if the new read fails.
    release_held_file(name);
    held_file *slot = free_slot();
    if (slot == nullptr) {
        return "cannot be held in memory: more than " + std::to_string(MAX_HELD_FILES) +
               " files held";
    }
    int file = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        return open_fault(errno);
    }
    slot->name = name;
    std::string fault = fill(*slot, file);
    close(file);
    if (!fault.empty()) {
        drop(*slot);
    }
    return fault;
}

const unsigned char *held_bytes(const char *name, std::size_t &size) {
    held_file *h = find(name);
    size = h != nullptr ? h->size : 0;
    return h != nullptr ? static_cast<const unsigned char *>(h->map) : nullptr;
}

std::string held_path(const char *name) {
    held_file *h = find(name);
    // Opening this path starts at offset 0, though copying left the held descriptor's own offset
    // at the end.
    return h != nullptr ? "/proc/self/fd/" + std::to_string(h->fd) : "";
}

void release_held_file(const char *name) {
    held_file *h = find(name);
    if (h != nullptr) {
        drop(*h);
    }
}

bool file_present(const char *name) {
    struct stat st {};
    // lstat does not follow links, so a dangling symlink counts as present although opening it
    // reports a missing file.
    return lstat(name, &st) == 0;
}
