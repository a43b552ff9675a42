// SPDX-License-Identifier: MIT
// Tests: what the game adds for the desktop. The keys that pause and switch the display, the
// pause itself (no rule runs, no button acts, the sign shows), the pointer mapped to frame
// pixels at any window scale, the window's factor and title, and the program's arguments.
#include "assets/asset_table.h"
#include "assets/field.h"
#include "input/control.h"
#include "input/presses.h"
#include "platform/display.h"
#include "platform/pointer.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/args.h"
#include "shell/pause.h"
#include "shell/round.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/round_tick.h"
#include "support/sound_log.h"
#include "support/stream_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game();
        reset_desktop();
    }
    void TearDown() override {
        reset_desktop();
    }
    static void reset_desktop() {
        forget_presses();
        pause_request = 0;
        display_request = 0;
        game_paused = 0;
        display_scale = 1;
        display_left = 0;
        display_top = 0;
        focus_lost = 0;
    }
};

// A key of the game's rules, held for one tick.
void tap(int k) {
    key[k] = 1;
    round_tick();
    key[k] = 0;
}

// A press and its release as the keyboard handler reports them, both before the next tick.
void press(int k) {
    note_key_event(k);
    note_key_event(k | KEY_RELEASED_BIT);
}

void tap_p() {
    press(KEY_P);
    round_tick();
}

// ---- The desktop keys ----

// Each case: the keyboard handler's events between two frames (a release has the released
// bit), and what the next frame asks for. However short a press, it counts; a key held down,
// with the system's auto-repeat pressing it again and again, asks once.
TEST_F(DesktopTest, EachDesktopKeyAsksOncePerPress) {
    constexpr int R = KEY_RELEASED_BIT;
    struct key_case {
        const char *name;
        std::vector<int> events;
        bool pause, display;
    };
    const key_case cases[] = {
        {"P tapped between frames", {KEY_P, KEY_P | R}, true, false},
        {"F11 tapped", {KEY_F11, KEY_F11 | R}, false, true},
        {"Alt+Enter tapped", {KEY_ALT, KEY_ENTER, KEY_ENTER | R, KEY_ALT | R}, false, true},
        {"AltGr+Enter", {KEY_ALTGR, KEY_ENTER}, false, true},
        {"Enter alone", {KEY_ENTER, KEY_ENTER | R}, false, false},
        {"Alt let go before Enter", {KEY_ALT, KEY_ALT | R, KEY_ENTER}, false, false},
        {"Alt alone", {KEY_ALT, KEY_ALT | R}, false, false},
        {"P held, auto-repeated", {KEY_P, KEY_P, KEY_P, KEY_P}, true, false},
        {"Shift+P", {KEY_LSHIFT, KEY_P}, true, false},
        {"P and F11 in one frame", {KEY_P, KEY_F11, KEY_P | R, KEY_F11 | R}, true, true},
        {"a release alone", {KEY_P | R, KEY_F11 | R}, false, false},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.name);
        reset_game();
        reset_desktop();
        for (int e : c.events) {
            note_key_event(e);
        }
        run_frame();
        EXPECT_EQ(take_pause_request(), c.pause);
        EXPECT_EQ(take_display_request(), c.display);
        // The next frame asks nothing more, and a key still held asks no more when repeated.
        for (int e : c.events) {
            if ((e & R) == 0 && keys_down[e]) {
                note_key_event(e);
            }
        }
        run_frame();
        EXPECT_FALSE(take_pause_request());
        EXPECT_FALSE(take_display_request());
    }
}

// ---- The pause ----

// Everything a frame's rules touch, and the next random draw, to compare two runs.
struct play_state {
    tag_player player_copy;
    std::vector<tag_enemy> enemies;
    std::vector<tag_weapon> shots;
    std::vector<tag_fx> effects;
    int32_t exit_flag;
    int next_draw;

    static play_state now() {
        return {player,
                {enemy, enemy + cnt_enemy},
                {weapon, weapon + cnt_weapon},
                {fx, fx + cnt_fx},
                Exit_flag,
                std::rand()};
    }
    bool operator==(const play_state &o) const {
        const auto same = [](const auto &a, const auto &b) {
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
        };
        return std::memcmp(&player_copy, &o.player_copy, sizeof player_copy) == 0 &&
               same(enemies, o.enemies) && same(shots, o.shots) && same(effects, o.effects) &&
               exit_flag == o.exit_flag && next_draw == o.next_draw;
    }
};

// A busy stretch of play: the pointer sweeping, shots, reloads.
void input_of_frame(int f) {
    set_mouse(100 + (f * 13) % 440, 80 + (f * 7) % 300, f % 9 == 3 ? LEFT_BUTTON : 0);
    if (f % 17 == 5) {
        mouse_b |= RIGHT_BUTTON;
    }
}

void play_frames(int from, int to) {
    for (int f = from; f < to; f++) {
        input_of_frame(f);
        round_tick();
    }
}

// While paused nothing of the round moves: no update, no controls, not a single draw from the
// random numbers. A round paused after the frame that saw P ends exactly as the same round
// played straight through, whatever was pressed during the pause.
TEST_F(DesktopTest, APausedRoundEndsAsTheSameRoundUnpaused) {
    reset_game(7);
    play_frames(0, 80);
    const play_state straight = play_state::now();

    reset_game(7);
    play_frames(0, 39);
    press(KEY_P);
    play_frames(39, 40);
    ASSERT_EQ(game_paused, 1);
    clear_sounds();
    for (int i = 0; i < 30; i++) {
        set_mouse(50 + i * 10, 300, i % 2 == 0 ? LEFT_BUTTON | RIGHT_BUTTON : 0);
        key[KEY_1 + i % 3] = 1;
        round_tick();
        key[KEY_1 + i % 3] = 0;
    }
    EXPECT_TRUE(sounds_played().empty());
    input_of_frame(39); // the buttons back as the last frame of play saw them
    tap_p();
    ASSERT_EQ(game_paused, 0);
    play_frames(40, 80);
    EXPECT_TRUE(play_state::now() == straight);
}

TEST_F(DesktopTest, AButtonLetGoDuringThePauseActsOnNothingAfterIt) {
    for (int button : {LEFT_BUTTON, RIGHT_BUTTON}) {
        SCOPED_TRACE(button);
        reset_game();
        reset_desktop();
        player.remain = 4;
        set_mouse(320, 240, button);
        run_frame(); // held before the pause
        tap_p();
        set_mouse(320, 240, 0);
        round_tick(); // let go while paused
        tap_p();
        ASSERT_EQ(game_paused, 0);
        round_tick();
        round_tick();
        EXPECT_EQ(player.remain, 4);
        EXPECT_EQ(cnt_weapon, 0);
        EXPECT_TRUE(sounds_played().empty());
        // And a click after the resume acts as ever.
        set_mouse(320, 240, button);
        round_tick();
        set_mouse(320, 240, 0);
        round_tick();
        EXPECT_EQ(player.remain, button == LEFT_BUTTON ? 3 : MAGAZINE_SIZE);
    }
}

TEST_F(DesktopTest, EscapeAndAQuitRequestEndTheGameWhilePaused) {
    tap_p();
    ASSERT_EQ(game_paused, 1);
    tap(KEY_ESC);
    EXPECT_EQ(Exit_flag, QUIT_GAME);
}

TEST_F(DesktopTest, LosingTheFocusPausesAndOnlyPResumes) {
    run_frame();
    focus_lost = 1;
    round_tick();
    ASSERT_EQ(game_paused, 1);
    focus_lost = 1; // lost again while paused: still paused
    round_tick();
    round_tick();
    EXPECT_EQ(game_paused, 1);
    tap_p();
    EXPECT_EQ(game_paused, 0);
}

// The sign lies over the frame as composed, in the middle; the rest of the frame is left.
TEST_F(DesktopTest, PauseShowsTheSignOverTheFrozenFrame) {
    park_bug(60, 100, 0);
    press(KEY_P);
    frame_work();
    std::vector<int> before(FIELD_W * FIELD_H);
    for (int y = 0; y < FIELD_H; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            before[y * FIELD_W + x] = pixel(x, y);
        }
    }
    act_on_requests();
    ASSERT_EQ(game_paused, 1);
    int outside_changed = 0;
    int letters = 0;
    int plate = 0;
    for (int y = 0; y < FIELD_H; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            const bool in_sign = x >= PAUSE_SIGN_X && x < PAUSE_SIGN_X + PAUSE_SIGN_W &&
                                 y >= PAUSE_SIGN_Y && y < PAUSE_SIGN_Y + PAUSE_SIGN_H;
            if (!in_sign) {
                outside_changed += pixel(x, y) != before[y * FIELD_W + x];
            } else {
                letters += pixel(x, y) == PAUSE_TEXT_COLOUR;
                plate += pixel(x, y) == PAUSE_SIGN_COLOUR;
            }
        }
    }
    EXPECT_EQ(outside_changed, 0);
    // Big letters on a dark plate: both take a fair share of the sign.
    EXPECT_GT(letters, PAUSE_SIGN_W * PAUSE_SIGN_H / 10);
    EXPECT_GT(plate, PAUSE_SIGN_W * PAUSE_SIGN_H / 2);
}

// ---- The pointer at any scale ----

// A bug's box holds the aiming points from x 101 to 149 (the bug at 100): the crosshair's
// lies on the pointer, a shot's 7 right of it. At scale k every pointer position of a frame
// pixel's k x k block aims as that frame pixel would at 1x: the crosshair's place and picture,
// and the hit; in a window at the screen's top left and in the full screen, whose frame lies
// in the middle of the desktop (320, 60 on 1920x1080 at 2x).
TEST_F(DesktopTest, EveryScreenPixelOfAFramePixelAimsAsThatPixel) {
    struct origin {
        int32_t left, top;
    };
    for (const origin o : {origin{0, 0}, origin{320, 60}}) {
        for (int32_t k : {1, 2, 3}) {
            for (int32_t frame_x = 93; frame_x < 102; frame_x++) {
                for (int32_t i = 0; i < k; i++) {
                    const int32_t raw = o.left + frame_x * k + i;
                    SCOPED_TRACE(testing::Message() << "frame at " << o.left << "," << o.top
                                                    << ", scale " << k << ", pointer at " << raw);
                    reset_game();
                    display_scale = k;
                    display_left = o.left;
                    display_top = o.top;
                    park_bug(100, 200, -6);
                    const int32_t raw_y = o.top + 230 * k + k - 1;
                    set_mouse(raw, raw_y, 0);
                    run_frame();
                    EXPECT_EQ(player.x, frame_x - TARGET_AIM_X);
                    EXPECT_EQ(player.y, 230 - TARGET_AIM_Y);
                    EXPECT_EQ(player.target_status,
                              frame_x >= 101 ? TARGET_OVER_ENEMY : TARGET_PLAIN)
                        << "the crosshair turns as at 1x";
                    set_mouse(raw, raw_y, LEFT_BUTTON);
                    run_frame();
                    set_mouse(raw, raw_y, 0);
                    run_frame();
                    ASSERT_EQ(cnt_weapon, 1);
                    EXPECT_EQ(enemy[0].hp, frame_x >= 94 ? 0 : 1);
                }
            }
        }
    }
    display_scale = 1;
    display_left = 0;
    display_top = 0;
}

TEST_F(DesktopTest, ThePointersFarEdgeIsOnePastTheFrameAtAnyScale) {
    for (int32_t k : {1, 2, 4}) {
        display_scale = k;
        set_mouse(MOUSE_MAX_X * k, MOUSE_MAX_Y * k, 0);
        EXPECT_EQ(pointer_x(), MOUSE_MAX_X);
        EXPECT_EQ(pointer_y(), MOUSE_MAX_Y);
    }
}

// ---- The window ----

TEST(Window, TakesTheLargestWholeFactorThatFitsWithItsBorders) {
    struct desktop_case {
        int width, height;
        int32_t scale;
    };
    const desktop_case cases[] = {
        {640, 480, 1},   {1024, 768, 1},  {1280, 1024, 1}, // 2x fits only without borders
        {1366, 768, 1},  {1920, 1080, 2}, {2560, 1440, 2}, // 3x is 1440 high
        {2560, 1600, 3}, {3840, 2160, 4}, {0, 0, 1},
    };
    for (const desktop_case &c : cases) {
        EXPECT_EQ(window_scale_for(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

// The full screen fills the whole desktop: no room for borders, and no frame where not even
// 640x480 fits (the library's own 640x480 mode is used there).
TEST(FullScreen, TakesTheLargestWholeFactorThatFitsTheDesktop) {
    struct desktop_case {
        int width, height;
        int32_t scale;
    };
    const desktop_case cases[] = {
        {640, 480, 1},   {1279, 960, 1},  {1280, 960, 2},  {1366, 768, 1},
        {1920, 1080, 2}, {2560, 1440, 3}, {3840, 2160, 4}, {1920, 1200, 2},
        {639, 480, 0},   {800, 479, 0},   {0, 0, 0},
    };
    for (const desktop_case &c : cases) {
        EXPECT_EQ(full_screen_scale_for(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

TEST_F(DesktopTest, TheTitleShowsTheBestResultAfterEveryRound) {
    const struct {
        int32_t level, score;
        const char *title;
    } rounds[] = {
        {2, 3, "Kill Plovek Bug \xe2\x80\x94 best 23"},
        {0, 4, "Kill Plovek Bug \xe2\x80\x94 best 23"}, // a worse round keeps the best
        {12, 0, "Kill Plovek Bug \xe2\x80\x94 best 120"},
    };
    player.best_score = 0;
    for (const auto &r : rounds) {
        player.level = r.level;
        player.score = r.score;
        end_round();
        EXPECT_STREQ(window_title, r.title);
    }
}

// ---- The arguments ----

struct run_result {
    int status;
    std::string out, err;
};

run_result run_with(std::vector<const char *> args) {
    args.insert(args.begin(), "kill-plovek-bug");
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    const int status = handle_arguments(static_cast<int>(args.size()), args.data(), out, err);
    return {status, read_and_close(out), read_and_close(err)};
}

TEST(Arguments, NoneMeansPlay) {
    const run_result r = run_with({});
    EXPECT_EQ(r.status, PLAY_ON);
    EXPECT_EQ(r.out + r.err, "");
}

// The library's real 640x480 mode switch, asked for alone; it plays.
TEST(Arguments, ModeSwitchAlonePlaysWithTheModeSwitch) {
    mode_switch_asked = 0;
    const run_result r = run_with({"--mode-switch"});
    EXPECT_EQ(r.status, PLAY_ON);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(mode_switch_asked, 1);
    mode_switch_asked = 0;
}

TEST(Arguments, HelpTellsTheGameItsKeysItsFilesAndHowToStartIt) {
    const run_result r = run_with({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char *part : {"shooting game", "Enter or Space", "left button", "right button",
                             "1, 2, 3", "P ", "F11 or Alt+Enter", "Escape", "logo.pcx", "fall.wav",
                             "launcher", "make play", "--version", "--mode-switch"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
}

TEST(Arguments, VersionPrintsTheTitleLine) {
    const run_result r = run_with({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, VERSION_LINE);
    EXPECT_EQ(r.err, "");
}

TEST(Arguments, AnythingElseIsOneLineOnStderrAndStatusTwo) {
    const struct {
        std::vector<const char *> args;
        const char *named;
    } cases[] = {
        {{"-h"}, "'-h'"},
        {{"--window"}, "'--window'"},
        {{"data"}, "'data'"},
        {{""}, "''"},
        {{"--help", "--version"}, "'--version'"},
        {{"--version", "x"}, "'x'"},
        {{"x", "--help"}, "'x'"},
        {{"--mode-switch", "x"}, "'x'"},
        {{"--help", "--mode-switch"}, "'--mode-switch'"},
        {{"--mode-switch", "--mode-switch"}, "'--mode-switch'"},
    };
    for (const auto &c : cases) {
        mode_switch_asked = 0;
        const run_result r = run_with(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, EXIT_BAD_ARGUMENT);
        EXPECT_EQ(mode_switch_asked, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.named), std::string::npos);
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    }
}

} // namespace
