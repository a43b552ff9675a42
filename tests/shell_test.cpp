// SPDX-License-Identifier: MIT
// Tests: the program shell. The round result and the best score, the stacking order of a
// composed frame, the closing texts, the start-up checks of the asset files, and the resets
// at the start of a round.
#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/loader.h"
#include "draw/disp.h"
#include "draw/frame.h"
#include "draw/target.h"
#include "input/control.h"
#include "platform/held_file.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "support/allegro_env.h"
#include "support/fixture_art.h"
#include "support/scratch.h"
#include "support/stream_text.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// ---- The round result and the best score ----

struct round_result_case {
    const char *name;
    int32_t best_before;
    int32_t level;
    int32_t score;
    int32_t best_after;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const round_result_case &c, std::ostream *out) {
    *out << c.name;
}

class RoundResult : public ::testing::TestWithParam<round_result_case> {};

TEST_P(RoundResult, RaisesBestScoreOnlyWhenGreater) {
    const round_result_case &c = GetParam();
    reset_game();
    player.best_score = c.best_before;
    player.level = c.level;
    player.score = c.score;
    end_round();
    EXPECT_EQ(player.best_score, c.best_after);
}

// A level is worth ten kills, so level 2 with 3 kills (23) beats 22 but not 24.
INSTANTIATE_TEST_SUITE_P(
    Shell, RoundResult,
    ::testing::Values(round_result_case{"first_result", 0, 2, 3, 23},
                      round_result_case{"greater_replaces", 22, 2, 3, 23},
                      round_result_case{"equal_changes_nothing", 23, 2, 3, 23},
                      round_result_case{"smaller_changes_nothing", 24, 2, 3, 24},
                      round_result_case{"score_alone_counts", 5, 0, 7, 7},
                      round_result_case{"level_outweighs_kills", 19, 2, 0, 20},
                      round_result_case{"nothing_done_keeps_zero", 0, 0, 0, 0},
                      round_result_case{"nothing_done_keeps_best", 15, 0, 0, 15}),
    [](const ::testing::TestParamInfo<round_result_case> &info) { return info.param.name; });

// The frame update clamps hit points, loses the round and raises the level, in that order,
// all before the round loop reads the result: the new level is what counts.
TEST(Shell, RoundLostInTheFrameOfALevelRiseCountsTheNewLevel) {
    reset_game();
    player.best_score = 5;
    player.hp = -2;
    player.level = 0;
    player.score = LEVEL_UP_MARGIN + 1;
    processing_move();
    ASSERT_EQ(Exit_flag, ROUND_LOST);
    ASSERT_EQ(player.hp, 0);
    end_round();
    EXPECT_EQ(player.best_score, LEVEL_WORTH * 1 + 0);
}

// The controls run after the frame update, so Escape in the frame of the last bite ends the
// program rather than starting a new round; the round still counts.
TEST(Shell, EscapeInTheFrameOfTheLastBiteQuitsAndTheRoundCounts) {
    reset_game();
    player.best_score = 0;
    player.hp = 0;
    player.score = 4;
    hold_keys({KEY_ESC});
    run_frame();
    release_all_keys();
    EXPECT_EQ(Exit_flag, QUIT_GAME);
    end_round();
    EXPECT_EQ(player.best_score, 4);
}

// ---- Frame composition ----

// Distinct colours of the fixture sprites, none of them 0 (transparent).
constexpr int BACK_COLOUR = 3;
constexpr int BUG_COLOUR = 11;
constexpr int MARK_COLOUR = 12;
constexpr int CROSSHAIR_COLOUR = 13;
constexpr int FX_COLOUR = 14;
constexpr int AMMO_COLOUR = 15;
constexpr int EMPTY_COLOUR = 16;
constexpr int HEART_COLOUR = 17;
constexpr int LEFTOVER_COLOUR = 99;

// All four pictures of the game's sprites swapped for solid fixtures, and page[1] for a plain
// background; the real ones come back afterwards.
class Composition : public ::testing::Test {
  protected:
    // Every layer covers this pixel, inside the first ammunition icon at (0, 430).
    static constexpr int PX = 5;
    static constexpr int PY = 435;

    solid_datafile bugs_{std::vector<solid_object>(ENEMY_OBJECTS, {ENEMY_W, ENEMY_H, BUG_COLOUR})};
    solid_datafile targets_{std::vector<solid_object>(TARGET_OBJECTS, {40, 60, CROSSHAIR_COLOUR})};
    solid_datafile disp_{display_objects({{MARK_SIZE, MARK_SIZE, MARK_COLOUR},
                                          {18, 40, AMMO_COLOUR},
                                          {40, 20, EMPTY_COLOUR},
                                          {9, 9, HEART_COLOUR}})};
    solid_datafile explosions_{std::vector<solid_object>(FX_OBJECTS, {40, 40, FX_COLOUR})};
    swapped_art enemy_swap_{enemy_img, bugs_.get(), convert_enemy_img};
    swapped_art target_swap_{target_img, targets_.get(), convert_target_img};
    swapped_art disp_swap_{disp_img, disp_.get(), convert_disp_img};
    swapped_art fx_swap_{fx_img, explosions_.get(), convert_fx_img};
    blank_background background_{BACK_COLOUR};

    void SetUp() override {
        reset_game();
    }

    void TearDown() override {
        reset_game();
    }

    // One of every layer over (PX, PY): a bug, a shot's mark, the crosshair, an explosion
    // and one ammunition icon.
    void cover_the_pixel() {
        tag_enemy &bug = enemy[0];
        bug = tag_enemy{};
        bug.x = 0;
        bug.y = 420;
        bug.num = BUG_SET;
        bug.action = ROW_FRONT;
        bug.hp = 1;
        cnt_enemy = 1;

        weapon[0] = tag_weapon{};
        weapon[0].x = 0;
        weapon[0].y = 420;
        weapon[0].z = 0; // drawn at its own size
        cnt_weapon = 1;

        fx[0] = tag_fx{0, 420, FX_LAST_PICTURE, FX_LAST_PICTURE, 0};
        cnt_fx = 1;

        set_mouse(TARGET_AIM_X, 420 + TARGET_AIM_Y, 0);
        player.remain = 1;
        player.hp = 0; // no hearts: they would lie elsewhere anyway
    }

    // Whatever the previous frame left is painted over before every composition.
    int composed_pixel() {
        clear_to_color(page[0], LEFTOVER_COLOUR);
        compose_frame();
        return pixel(PX, PY);
    }
};

TEST_F(Composition, EachLayerCoversTheOnesBelowIt) {
    cover_the_pixel();
    EXPECT_EQ(composed_pixel(), AMMO_COLOUR) << "the status display lies on top";

    player.remain = 0;
    EXPECT_EQ(composed_pixel(), FX_COLOUR) << "explosions lie over the crosshair";

    cnt_fx = 0;
    EXPECT_EQ(composed_pixel(), CROSSHAIR_COLOUR) << "the crosshair lies over the marks";

    set_mouse(600, 100, 0);
    EXPECT_EQ(composed_pixel(), MARK_COLOUR) << "marks lie over the bugs";

    cnt_weapon = 0;
    EXPECT_EQ(composed_pixel(), BUG_COLOUR) << "bugs lie over the background";

    cnt_enemy = 0;
    EXPECT_EQ(composed_pixel(), BACK_COLOUR);
}

TEST_F(Composition, NothingOfThePreviousFrameSurvives) {
    cover_the_pixel();
    composed_pixel();
    // Everything leaves but the crosshair, far away, one icon, and the kill and level bars,
    // which are never empty; the next frame is composed over the last one.
    cnt_enemy = 0;
    cnt_weapon = 0;
    cnt_fx = 0;
    set_mouse(600, 100, 0);
    compose_frame();
    for (int y = BAR_HEIGHT * 2 + 1; y < FIELD_H; y += 3) {
        for (int x = 0; x < FIELD_W; x += 3) {
            bool crosshair = x >= 585 && x < 625 && y >= 65 && y < 125;
            bool icon = x < 18 && y >= 430;
            if (!crosshair && !icon) {
                ASSERT_EQ(pixel(x, y), BACK_COLOUR) << "at " << x << "," << y;
            }
        }
    }
}

// ---- Closing texts ----

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

std::string closing_texts() {
    std::FILE *out = std::tmpfile();
    print_closing_texts(out);
    return read_and_close(out);
}

TEST(Shell, ClosingTextsAreTheBestScoreTheTitleAndFourCreditLines) {
    player.best_score = 1234;
    std::vector<std::string> lines = lines_of(closing_texts());
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0], "Your Best Score : 1234 \n");
    EXPECT_EQ(lines[1], "Kill Plovek Bug. ver 0.0002 beta :) \n");
    EXPECT_NE(lines[2][0], ' ') << lines[2];
    for (int i = 3; i < 6; i++) {
        ASSERT_GE(lines[i].size(), 3U);
        EXPECT_EQ(lines[i][0], ' ') << lines[i];
        EXPECT_NE(lines[i][1], ' ') << "one blank only: " << lines[i];
        EXPECT_EQ(lines[i].back(), '\n');
    }
    EXPECT_EQ(lines[5], " Thanks to Play!! \n");
    player.best_score = 0;
}

TEST(Shell, ClosingTextsPrintABestScoreOfZero) {
    player.best_score = 0;
    EXPECT_EQ(lines_of(closing_texts())[0], "Your Best Score : 0 \n");
}

// ---- Start-up checks ----

// A scratch folder with one readable file and one sub-folder in it.
class StartupChecks : public ::testing::Test {
  protected:
    std::string folder;

    void SetUp() override {
        folder = scratch_dir();
        std::FILE *file = std::fopen((folder + "/ok.pcx").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("some bytes", file);
        std::fclose(file);
        ASSERT_EQ(mkdir((folder + "/folder.pcx").c_str(), 0755), 0);
        // Present and readable, though a load would find nothing in it.
        file = std::fopen((folder + "/empty.wav").c_str(), "wb");
        std::fclose(file);
    }
};

// Reading a file once into its held copy: what is missing, empty or not a file.
TEST_F(StartupChecks, HoldFile) {
    const auto fault = [this](const char *name) {
        const std::string path = folder + "/" + name;
        std::string f = hold_file(path.c_str());
        release_held_file(path.c_str());
        return f;
    };
    EXPECT_EQ(fault("ok.pcx"), "");
    EXPECT_EQ(fault("empty.wav"), "") << "an empty file is readable";
    EXPECT_EQ(fault("none.pcx"), "file is missing");
    EXPECT_EQ(fault("nowhere/none.pcx"), "file is missing");
    EXPECT_EQ(fault("folder.pcx"), "not a regular file");
}

using bitmap_ptr = std::unique_ptr<BITMAP, decltype(&destroy_bitmap)>;

bitmap_ptr make_bitmap(int depth, int w, int h) {
    return bitmap_ptr(create_bitmap_ex(depth, w, h), &destroy_bitmap);
}

TEST(AssetChecks, PictureFault) {
    struct picture_case {
        int depth, w, h;
        const char *fault; // "" when fit, else a piece of the fault
    };
    const picture_case cases[] = {
        {8, FIELD_W, FIELD_H, ""},
        {8, 320, 200, "320x200"},
        {8, FIELD_W, FIELD_H + 1, "640x481"},
        {8, FIELD_W - 1, FIELD_H, "639x480"},
        {16, FIELD_W, FIELD_H, "256 colours"},
        {32, FIELD_W, FIELD_H, "256 colours"},
    };
    for (const picture_case &c : cases) {
        bitmap_ptr picture = make_bitmap(c.depth, c.w, c.h);
        ASSERT_NE(picture, nullptr);
        std::string fault = picture_fault(picture.get());
        SCOPED_TRACE(std::to_string(c.depth) + " bits, " + std::to_string(c.w) + "x" +
                     std::to_string(c.h) + ": " + fault);
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos);
        }
    }
    EXPECT_NE(picture_fault(nullptr), "");
}

TEST(AssetChecks, DatafileFault) {
    bitmap_ptr bmp8 = make_bitmap(8, 4, 4);
    bitmap_ptr bmp16 = make_bitmap(16, 4, 4);
    bitmap_ptr bmp32 = make_bitmap(32, 4, 4);
    char bytes[4] = {};
    const DATAFILE bitmap8 = {bmp8.get(), DAT_BITMAP, 0, nullptr};
    const DATAFILE bitmap16 = {bmp16.get(), DAT_BITMAP, 0, nullptr};
    const DATAFILE bitmap32 = {bmp32.get(), DAT_BITMAP, 0, nullptr};
    const DATAFILE data = {bytes, DAT_DATA, sizeof bytes, nullptr};
    const DATAFILE end = {nullptr, DAT_END, 0, nullptr};

    struct datafile_case {
        const char *name;
        std::vector<DATAFILE> objects; // the end marker is added
        const char *fault;             // "" when fit, else a piece of the fault
    };
    // Three objects are needed and objects 0 and 2 are drawn.
    const int drawn[] = {0, 2};
    const datafile_case cases[] = {
        {"fit", {bitmap8, bitmap8, bitmap8}, ""},
        {"extra objects are ignored", {bitmap8, data, bitmap8, data, bitmap32}, ""},
        {"an undrawn object may be anything", {bitmap8, data, bitmap8}, ""},
        {"too few objects", {bitmap8, bitmap8}, "holds 2 objects, needs 3"},
        {"empty", {}, "holds 0 objects, needs 3"},
        {"a drawn object that is no bitmap", {bitmap8, bitmap8, data}, "object 2"},
        {"a 16-bit bitmap", {bitmap16, bitmap8, bitmap8}, "object 0"},
        {"a 32-bit bitmap", {bitmap8, bitmap8, bitmap32}, "object 2"},
    };
    for (const datafile_case &c : cases) {
        std::vector<DATAFILE> file = c.objects;
        file.push_back(end);
        std::string fault = datafile_fault(file.data(), 3, drawn);
        SCOPED_TRACE(std::string(c.name) + ": " + fault);
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos);
        }
    }
    EXPECT_NE(datafile_fault(nullptr, 3, drawn), "");
}

TEST(AssetChecks, SampleFault) {
    SAMPLE *sample = create_sample(8, 0, 11025, 16);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample_fault(sample), "");
    destroy_sample(sample);
    EXPECT_NE(sample_fault(nullptr), "");
}

// The real files of the data folder pass the checks the game makes at start-up.
TEST(AssetChecks, EveryAssetFileIsPresentAndReadable) {
    for (const char *name : ASSET_FILES) {
        const std::string path = data_dir() + "/" + name;
        EXPECT_EQ(hold_file(path.c_str()), "") << name;
        release_held_file(path.c_str());
    }
}

// ---- The start of a round ----

TEST(Shell, BeginRoundResetsThePlayAndKeepsTheRunsState) {
    reset_game();
    player.hp = 3;
    player.remain = 2;
    player.score = 7;
    player.level = 4;
    player.attack = 1;
    player.best_score = 77;
    cnt_weapon = 5;
    cnt_enemy = 3;
    cnt_fx = 2;
    Exit_flag = ROUND_LOST;
    mouse_p = LEFT_BUTTON;

    begin_round();

    EXPECT_EQ(player.hp, START_HP);
    EXPECT_EQ(player.remain, MAGAZINE_SIZE);
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(player.level, 0);
    EXPECT_EQ(player.attack, 0);
    EXPECT_EQ(player.x, START_X);
    EXPECT_EQ(player.y, START_Y);
    EXPECT_EQ(cnt_weapon, 0);
    EXPECT_EQ(cnt_enemy, 0);
    EXPECT_EQ(cnt_fx, 0);
    EXPECT_EQ(Exit_flag, ROUND_GOES_ON);
    EXPECT_EQ(player.best_score, 77) << "the best result lasts the whole run";
    EXPECT_EQ(mouse_p, LEFT_BUTTON) << "a button held across rounds acts on its release";
    mouse_p = 0;
    player.best_score = 0;
}

} // namespace
