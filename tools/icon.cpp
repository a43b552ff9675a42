// SPDX-License-Identifier: MIT
#include "icon.h"

#include "assets/assets.h"
#include "bug.h"
#include "palette.h"
#include "png_writer.h"
#include "sprites.h"

namespace {

// Where the crosshair's aiming point sits on the bug: on its back, between the wings.
constexpr int AIM_ON_BUG_X = ENEMY_W / 2;
constexpr int AIM_ON_BUG_Y = 26;

} // namespace

Picture make_icon() {
    Picture icon = new_picture(ICON_SIZE, ICON_SIZE);
    const Picture bug = draw_bug(BugPose::Front, 0, 1);
    const int bug_x = (ICON_SIZE - ENEMY_W) / 2;
    const int bug_y = (ICON_SIZE - ENEMY_H) / 2;
    draw_sprite(icon.get(), bug.get(), bug_x, bug_y);
    const std::vector<Picture> crosshairs = make_crosshairs();
    draw_sprite(icon.get(), crosshairs[TARGET_OVER_ENEMY].get(),
                bug_x + AIM_ON_BUG_X - TARGET_AIM_X, bug_y + AIM_ON_BUG_Y - TARGET_AIM_Y);
    return icon;
}

bool write_icon(const char *path) {
    PALETTE pal;
    make_game_palette(pal);
    const Picture icon = make_icon();
    return write_png(path, png_bytes(icon->w, icon->h, rgba_of(icon.get(), pal)));
}
