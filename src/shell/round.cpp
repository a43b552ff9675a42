// SPDX-License-Identifier: MIT
// Round: rounds, frames and their pacing.
#include "shell/round.h"

#include "draw/disp.h"
#include "draw/target.h"
#include "input/control.h"
#include "input/sound.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/pause.h"
#include "shell/quit.h"
#include "shell/screen.h"

#include <allegro.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

void load_assets() {
    load_back();
    load_target();
    load_enemy();
    load_disp();
    load_fx();
    load_pause_sign();
    load_sound();
}

// The background and the samples stay to the end; the library frees them as the process ends.
void unload_assets() {
    unload_pause_sign();
    unload_target();
    unload_enemy();
    unload_disp();
    unload_fx();
}

void begin_round() {
    init_player();
    init_weapon();
    init_enemy();
    init_fx();
    Exit_flag = ROUND_GOES_ON;
}

void end_round() {
    int32_t result = LEVEL_WORTH * player.level + player.score;
    if (player.best_score < result) {
        player.best_score = result;
    }
    show_best_in_title(player.best_score);
}

// The flag itself is the futex word: the wait sleeps in the kernel while it is still 0, and
// the timer's wake ends that sleep. A tick between the test and the sleep is not lost: the
// kernel sleeps only while the word still holds the 0 it was handed. No polling, so the loop
// costs nothing between ticks and sees each tick at once.
static int *tick_word() {
    static_assert(sizeof timer_flag == sizeof(int), "the futex word is the flag");
    return reinterpret_cast<int *>(&timer_flag);
}

void wake_tick_waiter() {
    syscall(SYS_futex, tick_word(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void wait_for_tick() {
    while (timer_flag == 0) {
        syscall(SYS_futex, tick_word(), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    }
}

void frame_work() {
    processing_move();
    poll_input();
    check_control();
    compose_frame();
}

// What the controls asked for in this tick: a pause or a resume, the other display mode.
// Returns whether page[0] must be shown again: a pause puts its sign on it, and a new mode
// starts from an empty screen.
bool act_on_requests() {
    bool show = false;
    if (take_pause_request()) {
        if (game_paused != 0) {
            resume_play();
        } else {
            pause_play();
            show = true;
        }
    }
    if (take_display_request()) {
        switch_display();
        show = true;
    }
    if (take_mute_request()) {
        toggle_mute();
        mark_title_muted(sound_muted != 0);
        if (game_paused != 0) {
            show_pause_sign();
            show = true;
        }
    }
    return show;
}

void play_tick() {
    const bool playing = game_paused == 0;
    if (playing) {
        frame_work();
    } else {
        pause_work();
    }
    const bool show = act_on_requests();
    if (playing || show) {
        screen_out();
    }
}

void play_frame() {
    // Cleared before the work: a frame that overruns its tick starts the next one at once.
    timer_flag = 0;
    play_tick();
    wait_for_tick();
    answer_signals();
}

void play_rounds() {
    do {
        begin_round();
        do {
            play_frame();
        } while (Exit_flag == ROUND_GOES_ON);
        end_round();
    } while (Exit_flag == ROUND_LOST);
}

void print_closing_texts(std::FILE *out) {
    std::fprintf(out, "Your Best Score : %d \n", player.best_score);
    std::fputs(VERSION_LINE, out);
    std::fputs("Code, pictures and sounds: the Kill Plovek Bug team\n", out);
    std::fputs(" Every sprite and sound made by our own generator\n", out);
    std::fputs(" Built on the Allegro game programming library\n", out);
    std::fputs(" Thanks to Play!! \n", out);
}
