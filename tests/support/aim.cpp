// SPDX-License-Identifier: MIT
// Test support: aiming ahead of a bug.
#include "support/aim.h"
#include "assets/asset_table.h"
#include "platform/pointer.h"

#include "input/control.h"
#include "play/weapon.h"

#include <algorithm>

mouse_point lead_aim(const tag_enemy &bug) {
    int32_t frames = (bug.z - SHOT_START_DEPTH) / SHOT_DEPTH_STEP + 1;
    int32_t step = (WANDER_SPEED - bug.z) * frames;
    int32_t x = bug.x;
    int32_t y = bug.y;
    if (bug.type_ex == MOVE_SIDEWAYS) {
        x += bug.direct_x == 0 ? -step : step;
    }
    if (bug.type_ex == MOVE_UPDOWN) {
        y += bug.direct_y == 0 ? -step : step;
    }
    // The shot's aiming point lies this far from the mouse.
    int32_t aim_dx = SHOT_OFFSET_X + MARK_AIM - TARGET_AIM_X;
    int32_t aim_dy = SHOT_OFFSET_Y + MARK_AIM - TARGET_AIM_Y;
    return {std::clamp(x + ENEMY_W / 2 - aim_dx, 0, MOUSE_MAX_X),
            std::clamp(y + ENEMY_H / 2 - aim_dy, 0, MOUSE_MAX_Y)};
}
