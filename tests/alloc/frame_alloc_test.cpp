// SPDX-License-Identifier: MIT
// Tests: a frame allocates nothing once its round has begun. This binary replaces malloc,
// calloc, realloc, free and the aligned forms (and operator new and delete, which go through
// them) with counting ones, so the library's C allocations are counted with the game's own.
// It runs the frame's own work (update, controls, composition) of busy seeded rounds.
#include "assets/field.h"
#include "draw/frame.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "support/counted_allocation.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <unistd.h>

extern "C" void __libc_free(void *block);

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace

void count_allocation() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

extern "C" void free(void *block) {
    __libc_free(block);
}

void *operator new(size_t size) {
    void *block = malloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void *operator new[](size_t size) {
    return operator new(size);
}

void operator delete(void *block) noexcept {
    free(block);
}

void operator delete[](void *block) noexcept {
    free(block);
}

void operator delete(void *block, size_t) noexcept {
    free(block);
}

void operator delete[](void *block, size_t) noexcept {
    free(block);
}

namespace {

// What start-up does, minus the screen, the timer and the logo.
class game_environment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_depth(GAME_COLOUR_DEPTH);
        ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0);
        ASSERT_EQ(chdir(KPB_DATA_DIR), 0) << KPB_DATA_DIR;
        page[0] = create_bitmap(FIELD_W, FIELD_H);
        page[1] = create_bitmap(FIELD_W, FIELD_H);
        load_assets();
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new game_environment);

class counted_span {
  public:
    counted_span() {
        allocations = 0;
        counting = true;
    }
    ~counted_span() {
        counting = false;
    }
    counted_span(const counted_span &) = delete;
    counted_span &operator=(const counted_span &) = delete;
};

// The mouse sweeping the field, firing on most releases and reloading when empty, the number
// keys and Tab's results panel now and then; a lost round starts again at once, as in the game.
void play_frames(int frames) {
    for (int frame = 0; frame < frames; frame++) {
        mouse_x = 20 + (frame * 37) % 600;
        mouse_y = 20 + (frame * 23) % 440;
        bool press = frame % 3 == 0;
        mouse_b = press ? (player.remain > 0 ? LEFT_BUTTON : RIGHT_BUTTON) : 0;
        key[KEY_2] = frame % 50 < 5 ? 1 : 0;
        key[KEY_TAB] = frame % 40 < 10 ? 1 : 0;
        frame_work();
        if (Exit_flag == ROUND_LOST) {
            end_round();
            begin_round();
        }
    }
}

// Without this the test below could pass with a counter that sees nothing.
TEST(FrameAllocation, CounterSeesTheLibrarysAllocations) {
    long seen = 0;
    {
        counted_span span;
        destroy_bitmap(create_bitmap(8, 8));
        seen = allocations;
    }
    EXPECT_GT(seen, 0);
}

TEST(FrameAllocation, BusyRoundsAllocateNothing) {
    for (unsigned seed : {1u, 7u, 42u}) {
        std::srand(seed);
        begin_round();
        player.level = 30;
        long seen = 0;
        {
            counted_span span;
            play_frames(300);
            seen = allocations;
        }
        EXPECT_EQ(seen, 0) << "seed " << seed;
        EXPECT_GT(cnt_fx, 0) << "seed " << seed << ": the round never got busy";
    }
}

} // namespace
