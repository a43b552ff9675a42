// SPDX-License-Identifier: MIT
// Soak: a long run of scripted random play on the real assets, rounds driven the way
// play_rounds() drives them, with the rules that must hold after every frame checked after
// every frame. The script aims at bugs (leading them, so that kills come and the level rises)
// or anywhere on the field, presses and lets go of both buttons and holds the keys 1 to 3; in
// some rounds it barely shoots, so that bugs bite and rounds are lost. Escape is never held.
#include "assets/asset_table.h"
#include "input/control.h"
#include "platform/pointer.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "support/aim.h"
#include "support/allegro_env.h"
#include "support/sound_log.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace {

constexpr int SOAK_FRAMES = 100000;
constexpr unsigned SOAK_SEED = 20261220;
// What the run must have gone through to count as a soak of every rule.
constexpr int MIN_ROUNDS = 20;
constexpr int32_t MIN_TOP_LEVEL = 5;

// Per mille chances of the script, drawn each frame.
constexpr int NEW_AIM = 150;
constexpr int AIM_AT_BUG = 700;
constexpr int LET_GO = 600;
constexpr int RELOAD_UNASKED = 15;
constexpr int HOLD_NUMBER_KEY = 60;
// How often a round's player presses the left button, per mille a frame.
constexpr int ROUND_TRIGGER_RATES[] = {40, 250, 600};

class script {
  public:
    explicit script(unsigned seed) : draw_(seed) {}

    void new_round() {
        trigger_rate_ = ROUND_TRIGGER_RATES[pick(std::size(ROUND_TRIGGER_RATES))];
    }

    // The input of the next frame, as the library would keep it.
    void next_frame() {
        if (chance(NEW_AIM)) {
            aim();
        }
        int buttons = mouse_b;
        buttons = press_or_let_go(buttons, LEFT_BUTTON, trigger_rate_);
        int reload_rate = player.remain == 0 ? LET_GO : RELOAD_UNASKED;
        buttons = press_or_let_go(buttons, RIGHT_BUTTON, reload_rate);
        set_mouse(x_, y_, buttons);
        release_all_keys();
        if (chance(HOLD_NUMBER_KEY)) {
            hold_keys({KEY_1 + static_cast<int>(pick(3))});
        }
    }

  private:
    bool chance(int per_mille) {
        return static_cast<int>(pick(1000)) < per_mille;
    }
    unsigned pick(unsigned count) {
        return std::uniform_int_distribution<unsigned>(0, count - 1)(draw_);
    }

    // A held button is let go at a steady rate; a free one pressed at the given rate.
    int press_or_let_go(int buttons, int button, int press_rate) {
        if ((buttons & button) != 0) {
            return chance(LET_GO) ? buttons & ~button : buttons;
        }
        return chance(press_rate) ? buttons | button : buttons;
    }

    void aim() {
        if (cnt_enemy > 0 && chance(AIM_AT_BUG)) {
            aim_at(enemy[pick(static_cast<unsigned>(cnt_enemy))]);
        } else {
            x_ = static_cast<int>(pick(MOUSE_MAX_X + 1));
            y_ = static_cast<int>(pick(MOUSE_MAX_Y + 1));
        }
    }

    void aim_at(const tag_enemy &bug) {
        mouse_point aim = lead_aim(bug);
        x_ = aim.x;
        y_ = aim.y;
    }

    std::mt19937 draw_;
    int trigger_rate_ = ROUND_TRIGGER_RATES[0];
    int x_ = 320;
    int y_ = 240;
};

bool within(int32_t value, int32_t low, int32_t high) {
    return low <= value && value <= high;
}

std::string player_fault() {
    const tag_player &p = player;
    if (!within(p.hp, 0, START_HP) || !within(p.remain, 0, MAGAZINE_SIZE)) {
        return "hp or magazine out of range";
    }
    if (p.level < 0 || !within(p.score, 0, p.level + LEVEL_UP_MARGIN)) {
        return "level or score out of range";
    }
    if (!within(p.target_status, TARGET_PLAIN, TARGET_EXTRA) || !within(p.attack, 0, 1)) {
        return "crosshair picture or attack out of range";
    }
    if (!within(p.x, -TARGET_AIM_X, MOUSE_MAX_X - TARGET_AIM_X) ||
        !within(p.y, -TARGET_AIM_Y, MOUSE_MAX_Y - TARGET_AIM_Y)) {
        return "crosshair off the mouse's range";
    }
    return "";
}

std::string count_fault() {
    int32_t bug_cap = std::min<int32_t>(BASE_ENEMY_CAP + player.level, MAX_ENEMY);
    if (!within(cnt_enemy, 0, bug_cap) || !within(cnt_weapon, 0, MAX_WEAPON) ||
        !within(cnt_fx, 0, MAX_FX)) {
        return "a count beyond its table or cap";
    }
    return "";
}

bool known_move(int32_t type_ex) {
    return type_ex == MOVE_SIDEWAYS || type_ex == MOVE_UPDOWN || type_ex == MOVE_APPROACH ||
           type_ex == MOVE_FALL;
}

std::string bug_fault(int i) {
    const tag_enemy &bug = enemy[i];
    std::string which = "bug " + std::to_string(i) + ": ";
    if (!within(bug.x, LEFT_LIMIT, RIGHT_LIMIT) || !within(bug.y, TOP_LIMIT, BOTTOM_LIMIT) ||
        !within(bug.z, BITE_DEPTH + 1, MAX_DEPTH)) {
        return which + "beyond the limits that remove it";
    }
    if (bug.num != BUG_SET || !within(bug.action, ROW_FRONT, ROW_SIDE)) {
        return which + "unknown animation row";
    }
    const tag_action &row = ene_frame[bug.num].act[bug.action];
    if (!within(bug.anim_cnt, 0, row.end - row.start)) {
        return which + "animation past its row";
    }
    if (!known_move(bug.type_ex) || !within(bug.direct_x, 0, 1) || !within(bug.direct_y, 0, 1)) {
        return which + "unknown movement";
    }
    if (bug.hp > 1 || !within(bug.fall, 0, 1) || bug.status != 0) {
        return which + "hit points or fall out of range";
    }
    return "";
}

std::string shot_fault(int i) {
    int32_t z = weapon[i].z;
    if (!within(z, SHOT_START_DEPTH, SHOT_LAST_DEPTH) ||
        (z - SHOT_START_DEPTH) % SHOT_DEPTH_STEP != 0) {
        return "shot " + std::to_string(i) + " at depth " + std::to_string(z);
    }
    return "";
}

std::string fx_fault(int i) {
    if (fx[i].end_num != FX_LAST_PICTURE || !within(fx[i].num, 0, fx[i].end_num)) {
        return "explosion " + std::to_string(i) + " beyond its last picture";
    }
    return "";
}

std::string sound_fault() {
    for (const played_sound &sound : sounds_played()) {
        if (sound.sample == nullptr) {
            return "a sound played without its sample";
        }
    }
    return "";
}

// The first broken rule after a frame, or "".
std::string broken_rule() {
    std::string fault = player_fault() + count_fault() + sound_fault();
    for (int i = 0; fault.empty() && i < cnt_enemy; i++) {
        fault = bug_fault(i);
    }
    for (int i = 0; fault.empty() && i < cnt_weapon; i++) {
        fault = shot_fault(i);
    }
    for (int i = 0; fault.empty() && i < cnt_fx; i++) {
        fault = fx_fault(i);
    }
    return fault;
}

TEST(Soak, HundredThousandFramesOfRandomPlayKeepEveryRule) {
    reset_game(SOAK_SEED);
    player.best_score = 0;
    script input(SOAK_SEED);
    int frames = 0;
    int rounds = 0;
    int32_t top_level = 0;
    while (frames < SOAK_FRAMES) {
        begin_round();
        input.new_round();
        clear_sounds();
        while (Exit_flag == ROUND_GOES_ON && frames < SOAK_FRAMES) {
            input.next_frame();
            run_frame();
            frames++;
            ASSERT_EQ(broken_rule(), "") << "frame " << frames << ", round " << rounds + 1;
            clear_sounds();
        }
        ASSERT_NE(Exit_flag, QUIT_GAME) << "frame " << frames;
        top_level = std::max(top_level, player.level);
        end_round();
        rounds++;
    }
    release_all_keys();
    EXPECT_GE(rounds, MIN_ROUNDS);
    EXPECT_GE(top_level, MIN_TOP_LEVEL);
    EXPECT_GE(player.best_score, LEVEL_WORTH * top_level);
}

} // namespace
