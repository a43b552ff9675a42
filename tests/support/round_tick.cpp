// SPDX-License-Identifier: MIT
#include "support/round_tick.h"

#include "shell/pause.h"
#include "shell/round.h"

// Reads game_paused once, before any work, so a pause requested during this tick changes the
// branch no sooner than the next.
void round_tick() {
    if (game_paused != 0) {
        pause_work();
    } else {
        frame_work();
    }
    act_on_requests();
}
