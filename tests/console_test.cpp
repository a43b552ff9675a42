// SPDX-License-Identifier: MIT
// Tests: what reaches a player without a console, and the texts the program writes. The
// figures on the PAUSED sign and in the panel that Tab shows, each in its place; the folder
// that --help names; answers that cannot be written; refused arguments shown safely.
#include "assets/field.h"
#include "draw/frame.h"
#include "draw/results.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/player.h"
#include "shell/args.h"
#include "shell/pause.h"
#include "shell/round.h"
#include "support/allegro_env.h"
#include "support/scratch.h"
#include "support/stream_text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct area {
    int x, y, w, h;
};

using picture = std::vector<int>;

picture grab(const area &a) {
    picture p;
    for (int y = a.y; y < a.y + a.h; y++) {
        for (int x = a.x; x < a.x + a.w; x++) {
            p.push_back(pixel(x, y));
        }
    }
    return p;
}

// The lettering of an area: where its pixels are not the plate, whatever their colour.
picture letters_of(const area &a) {
    picture p = grab(a);
    for (int &c : p) {
        c = c != PAUSE_SIGN_COLOUR;
    }
    return p;
}

void set_results(int32_t level, int32_t kills, int32_t best) {
    player.level = level;
    player.score = kills;
    player.best_score = best;
}

// ---- The panel Tab shows ----

constexpr area PANEL = {RESULTS_PANEL_X, RESULTS_PANEL_Y, RESULTS_PANEL_W, RESULTS_PANEL_H};
constexpr area WHOLE_FRAME = {0, 0, FIELD_W, FIELD_H};

// The panel's four rows, top to bottom: round, level, kills, best; 16 pixels high, 6 apart,
// 10 in from the panel's edge. Each figure is flush right in the panel's right half.
area panel_figure(int row) {
    return {RESULTS_PANEL_X + RESULTS_PANEL_W / 2, RESULTS_PANEL_Y + 10 + row * 22,
            RESULTS_PANEL_W / 2 - 10, 16};
}

picture panel_with(int32_t level, int32_t kills, int32_t best) {
    reset_game();
    set_results(level, kills, best);
    hold_keys({KEY_TAB});
    run_frame();
    return grab(WHOLE_FRAME);
}

TEST(ResultsPanel, ShowsOnlyWhileTabIsHeldAndChangesNothingOfPlay) {
    // Two runs from the same start, one with Tab held from frame 20 to 40.
    auto run = [](bool tab) {
        reset_game(7);
        std::vector<picture> frames;
        for (int f = 0; f < 60; f++) {
            key[KEY_TAB] = tab && f >= 20 && f < 40;
            set_mouse(200 + f * 3, 240, f % 10 < 5 ? LEFT_BUTTON : 0);
            run_frame();
            frames.push_back(grab(WHOLE_FRAME));
        }
        return std::make_pair(frames, player);
    };
    const auto [plain, plain_player] = run(false);
    const auto [tabbed, tabbed_player] = run(true);
    EXPECT_EQ(std::memcmp(&plain_player, &tabbed_player, sizeof plain_player), 0);
    for (int f = 0; f < 60; f++) {
        SCOPED_TRACE(f);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < FIELD_H; y++) {
            for (int x = 0; x < FIELD_W; x++) {
                const bool differs = plain[f][y * FIELD_W + x] != tabbed[f][y * FIELD_W + x];
                const bool in_panel =
                    x >= PANEL.x && x < PANEL.x + PANEL.w && y >= PANEL.y && y < PANEL.y + PANEL.h;
                (in_panel ? inside : outside) += differs;
            }
        }
        EXPECT_EQ(outside, 0);
        if (f >= 20 && f < 40) {
            EXPECT_GT(inside, PANEL.w * PANEL.h / 2) << "the panel covers its place";
        } else {
            EXPECT_EQ(inside, 0) << "no panel without Tab";
        }
    }
}

// A change of one figure shows in its own row, and in the round's result and the best where
// they follow from it; the best counts the round in play once it is greater.
TEST(ResultsPanel, EachFigureIsInItsRow) {
    panel_with(3, 4, 100);
    std::vector<picture> base;
    for (int row = 0; row < 4; row++) {
        base.push_back(grab(panel_figure(row)));
    }
    const struct {
        const char *what;
        int32_t level, kills, best;
        bool changes[4]; // round, level, kills, best
    } cases[] = {
        {"a level more", 4, 4, 100, {true, true, false, false}},
        {"a kill more", 3, 5, 100, {true, false, true, false}},
        {"another best", 3, 4, 200, {false, false, false, true}},
        {"the round beats the best", 12, 4, 100, {true, true, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        panel_with(c.level, c.kills, c.best);
        for (int row = 0; row < 4; row++) {
            EXPECT_EQ(grab(panel_figure(row)) != base[row], c.changes[row]) << "row " << row;
        }
    }
    // The round's result beating the best: both rows write the same figure.
    panel_with(12, 4, 100);
    EXPECT_EQ(letters_of(panel_figure(0)), letters_of(panel_figure(3)));
}

TEST(ResultsPanel, TheLargestFiguresStayInsideThePanel) {
    const picture large = panel_with(200000000, 10, 2147483647);
    reset_game();
    set_results(200000000, 10, 2147483647);
    run_frame();
    const picture plain = grab(WHOLE_FRAME);
    int outside = 0;
    for (int y = 0; y < FIELD_H; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            const bool in_panel =
                x >= PANEL.x && x < PANEL.x + PANEL.w && y >= PANEL.y && y < PANEL.y + PANEL.h;
            outside += !in_panel && plain[y * FIELD_W + x] != large[y * FIELD_W + x];
        }
    }
    EXPECT_EQ(outside, 0);
    // The panel's edge is whole on the right, where the figures end.
    panel_with(200000000, 10, 2147483647);
    for (int y = PANEL.y; y < PANEL.y + PANEL.h; y++) {
        EXPECT_EQ(pixel(PANEL.x + PANEL.w - 1, y), PAUSE_TEXT_COLOUR) << y;
    }
}

// ---- The figures on the PAUSED sign ----

constexpr area SIGN = {PAUSE_SIGN_X, PAUSE_SIGN_Y, PAUSE_SIGN_W, PAUSE_SIGN_H};
// The figures' row, 24 pixels high under the word and the figures' names: the round's result
// centred in the sign's left half, the best in its right; the two areas mirror each other.
constexpr area SIGN_ROUND = {PAUSE_SIGN_X + 6, PAUSE_SIGN_Y + 64, PAUSE_SIGN_W / 2 - 6, 24};
constexpr area SIGN_BEST = {PAUSE_SIGN_X + PAUSE_SIGN_W / 2, PAUSE_SIGN_Y + 64,
                            PAUSE_SIGN_W / 2 - 6, 24};

// The frame paused with these figures; page[0] keeps the sign after the resume.
picture sign_with(int32_t level, int32_t kills, int32_t best) {
    reset_game();
    run_frame();
    set_results(level, kills, best);
    pause_play();
    resume_play();
    return grab(WHOLE_FRAME);
}

TEST(PauseSign, ShowsTheRoundsResultAndTheBest) {
    sign_with(3, 4, 100);
    const picture round = grab(SIGN_ROUND);
    const picture best = grab(SIGN_BEST);
    const struct {
        const char *what;
        int32_t level, kills, best;
        bool round_changes, best_changes;
    } cases[] = {
        {"a kill more", 3, 5, 100, true, false},
        {"another best", 3, 4, 90, false, true},
        {"the round beats the best", 11, 0, 100, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sign_with(c.level, c.kills, c.best);
        EXPECT_EQ(grab(SIGN_ROUND) != round, c.round_changes);
        EXPECT_EQ(grab(SIGN_BEST) != best, c.best_changes);
    }
    // Beaten by the round in play, the best is that round's result: the same figure, centred
    // alike in its half.
    sign_with(11, 0, 100);
    EXPECT_EQ(letters_of(SIGN_ROUND), letters_of(SIGN_BEST));
}

TEST(PauseSign, TheLargestFiguresStayInTheirHalf) {
    sign_with(0, 0, 0);
    const picture small = grab(WHOLE_FRAME);
    sign_with(99999999, 9, 2147483647); // nine figures, and ten
    const picture large = grab(WHOLE_FRAME);
    int outside = 0;
    for (int y = 0; y < FIELD_H; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            const bool in_sign =
                x >= SIGN.x && x < SIGN.x + SIGN.w && y >= SIGN.y && y < SIGN.y + SIGN.h;
            outside += !in_sign && small[y * FIELD_W + x] != large[y * FIELD_W + x];
        }
    }
    EXPECT_EQ(outside, 0);
    // The two figures do not meet: a column of plate between the halves.
    for (int y = SIGN_ROUND.y; y < SIGN_ROUND.y + SIGN_ROUND.h; y++) {
        EXPECT_EQ(pixel(PAUSE_SIGN_X + PAUSE_SIGN_W / 2, y), PAUSE_SIGN_COLOUR) << y;
    }
}

// ---- The arguments ----

struct run_result {
    int status;
    std::string out, err;
};

run_result run_with(std::vector<const char *> args, std::FILE *out = nullptr) {
    args.insert(args.begin(), "kill-plovek-bug");
    const bool own_out = out == nullptr;
    if (own_out) {
        out = std::tmpfile();
    }
    std::FILE *err = std::tmpfile();
    const int status = handle_arguments(static_cast<int>(args.size()), args.data(), out, err);
    std::string written;
    if (own_out) {
        written = read_and_close(out);
    } else {
        std::fclose(out);
    }
    return {status, written, read_and_close(err)};
}

// A scratch folder of this test's own as the working directory, the data folder again after.
class InFolder : public ::testing::Test {
  protected:
    void enter(const std::string &leaf) {
        top = scratch_dir();
        folder = top + "/" + leaf;
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(data_dir().c_str()), 0);
    }
    std::string top, folder;
};

TEST_F(InFolder, HelpNamesTheFolderTheGameReadsFrom) {
    enter("games \x1b[2Jshown");
    const run_result r = run_with({"--help"});
    EXPECT_EQ(r.status, 0);
    const std::string shown = top + "/games \\x1b[2Jshown/";
    EXPECT_NE(r.out.find("started in:\n  " + shown + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST_F(InFolder, HelpSaysSoWhenItsFolderIsGone) {
    enter("gone");
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    const run_result r = run_with({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("started in:\n  (one that cannot be named: No such file or directory)\n"),
              std::string::npos)
        << r.out;
}

// As the closing texts do: one line naming the reason, status 1.
TEST(Arguments, AnAnswerThatCannotBeWrittenIsOneLineAndStatusOne) {
    // The game ignores SIGPIPE from its first instruction; so does this test, for the pipe.
    const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);
    for (const char *option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        std::FILE *full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        run_result r = run_with({option}, full);
        EXPECT_EQ(r.status, EXIT_FAILURE);
        EXPECT_EQ(r.err, "kill-plovek-bug: standard output: No space left on device\n");

        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);
        r = run_with({option}, fdopen(ends[1], "w"));
        EXPECT_EQ(r.status, EXIT_FAILURE);
        EXPECT_EQ(r.err, "kill-plovek-bug: standard output: Broken pipe\n");
    }
    std::signal(SIGPIPE, old_pipe);
}

TEST(Arguments, ARefusedArgumentIsShownWithItsControlBytesEscaped) {
    const struct {
        const char *argument, *shown;
    } cases[] = {
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {"line\nbreak\rreturn\ttab", "line\\x0abreak\\x0dreturn\\x09tab"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"}, // the C1 escape, as UTF-8
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"back\\x1b", "back\\\\x1b"}, // a backslash of its own cannot pass for an escape
        {"--plain-ascii ~!", "--plain-ascii ~!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const run_result r = run_with({c.argument});
        EXPECT_EQ(r.status, EXIT_BAD_ARGUMENT);
        EXPECT_EQ(r.err, std::string("kill-plovek-bug: unknown argument '") + c.shown +
                             "' (try --help)\n");
    }
}

} // namespace
