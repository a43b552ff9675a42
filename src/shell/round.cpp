// SPDX-License-Identifier: MIT
// Round: rounds, frames and their pacing.
#include "shell/round.h"

#include "draw/disp.h"
#include "draw/frame.h"
#include "draw/lettering.h"
#include "draw/target.h"
#include "input/control.h"
#include "platform/display.h"
#include "platform/quit.h"
#include "platform/tick.h"
#include "platform/x_stream.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/pause.h"
#include "sound/sound.h"

void load_assets() {
    load_back();
    load_target();
    load_enemy();
    load_disp();
    load_fx();
    load_lettering();
    load_pause_sign();
    load_sound();
}

// The background and the samples stay to the end; the library frees them as the process ends.
void unload_assets() {
    unload_pause_sign();
    unload_lettering();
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
    const int32_t result = round_result(player);
    if (player.best_score < result) {
        player.best_score = result;
    }
    show_best_in_title(player.best_score);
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
        switch_display(pal);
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
    read_waiting_events();
    if (playing) {
        frame_work();
    } else {
        pause_work();
    }
    const bool show = act_on_requests();
    if (playing || show) {
        screen_out(page[0]);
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
