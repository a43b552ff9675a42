// SPDX-License-Identifier: MIT
#pragma once
// Round: the loads of the run, and the loop of rounds and frames. A round is frames until Exit_flag
// is set; a lost round is followed at once by the next, Escape or a quit request ends the run. The
// best round result of the run is kept in player.best_score. No globals of its own.

#include "play/player.h"

#include <cstdint>
#include <cstdio>

// The title line of the closing texts, and what --version prints.
constexpr const char *VERSION_LINE = "Kill Plovek Bug. ver 0.0002 beta :) \n";

// Every module loads its own files and converts its own pictures for fast drawing; each load
// stops the game if its file is unfit. Called once by main's start-up.
void load_assets();
// The four data files and their fast copies are released. Called once by main's shutdown.
void unload_assets();

// Start of a round: player, shots, bugs and explosions reset, Exit_flag cleared. Called by
// play_rounds.
void begin_round();
// The round's result, 10 * level + score, raises best_score when it is greater; the window's
// title shows the best. Called by play_rounds at the end of every round.
void end_round();
// A frame's own work, in the game's order: the update, the input poll, the controls and the
// composition into page[0]; no display and no wait. The game's loop, the tests, the allocation
// counter and the benchmark all drive frames through this one function.
void frame_work();
// A tick's work and display: the X events waiting taken in, then a frame of play (its work,
// then the screen), or while paused only the keys that act, the screen touched only when a switch
// or the pause's start needs it. Then the requests of the tick, pause or resume and the other
// display mode, carried out before the display, so the frame after a switch is shown in the new
// mode. Called by play_frame.
void play_tick();
// Called by play_tick: returns whether page[0] needs showing again.
bool act_on_requests();
// One tick: its work and display, the wait for the next tick of the 40 ms timer, then the
// answer to a stop or a fatal signal that came meanwhile. Called by play_rounds.
void play_frame();
// Rounds until Escape or a quit request. Called once by main(), unless a quit request came
// during the logo.
void play_rounds();
// The best result, the title line and the credits, on the console the library has given back.
// Called once by main's shutdown.
void print_closing_texts(std::FILE *out);
