// SPDX-License-Identifier: MIT
// Replay: one scripted run of several thousand frames, from the generator as the game leaves it
// (never seeded, which is srand(1)), checked frame by frame against the record kept beside this
// file. A change that alters play or pictures without breaking any rule still shows here, at
// the first frame it touches.
//
// The record has one line per frame: the frame, four readable fields of the player, a hash of
// each group of records (the player with the round's flags and the sounds started, the bugs,
// the shots, the explosions) and a hash of page[0]. Every CHECK_EVERY frames the records follow
// in full, one line each. A failure names the first frame that differs and what differs in it;
// where that is a group's hash, the run goes on to the next frame kept in full and names the
// first field of that group that differs there. After a deliberate change of play or art,
// `make replay-record` writes the record afresh; look at its diff before committing it. The
// record holds for the C library's rand() of this platform (glibc).
#include "draw/frame.h"
#include "input/control.h"
#include "platform/pointer.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "sound/sound.h"
#include "support/aim.h"
#include "support/allegro_env.h"
#include "support/sound_log.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int REPLAY_FRAMES = 3000;
constexpr int CHECK_EVERY = 100;
const char *const RECORD_PATH = KPB_REPLAY_RECORD;
const char *const REWRITE =
    "If the change is deliberate, rewrite the record with `make replay-record` and look at "
    "its diff before committing it.";

// What the script must still make happen for the run to cover play.
constexpr int MIN_ROUNDS_LOST = 2;
constexpr int32_t MIN_TOP_LEVEL = 4;

// ---- The player of the run: no random draws of its own, so the game's rand() is all chance.

// From 0 up to `top` and back down, one pixel per step.
int sweep(int t, int top) {
    int p = t % (2 * top);
    return p <= top ? p : 2 * top - p;
}

// The oldest bug that is not falling yet, or null.
const tag_enemy *target_bug() {
    for (int32_t i = 0; i < cnt_enemy; i++) {
        if (enemy[i].fall == 0) {
            return &enemy[i];
        }
    }
    return nullptr;
}

// The point of a path that crosses the whole field, edges included, over and over.
mouse_point sweep_point(int frame) {
    return {sweep(frame * 7, MOUSE_MAX_X), sweep(frame * 5, MOUSE_MAX_Y)};
}

// The level up to which a hunting round hunts: the first goes past 3.
int32_t hunt_until(int round) {
    return round == 0 ? MIN_TOP_LEVEL : 2;
}

// The buttons for this frame, from those the last frame held: a release is what acts.
int buttons(int frame, int round, bool hunting) {
    int held = mouse_b;
    if (player.remain == 0) {
        return (held & ~LEFT_BUTTON) ^ RIGHT_BUTTON; // reload: pressed, then let go
    }
    if (hunting) {
        return (held & LEFT_BUTTON) ^ LEFT_BUTTON; // a shot every other frame
    }
    // Now and then a reload with shots left, let go in the next frame.
    int right = frame % 97 == 0 ? RIGHT_BUTTON : 0;
    if (round % 2 == 1 && frame % 9 < 3) {
        return LEFT_BUTTON | right; // held three frames, fired on the fourth
    }
    return right;
}

// A quarter of the time one of the keys 1 to 3, each in turn.
void hold_number_key(int frame) {
    release_all_keys();
    if (frame / 25 % 4 == 1) {
        hold_keys({KEY_1 + frame / 100 % 3});
    }
}

// The input of a frame. Even rounds hunt, leading the oldest bug, up to their level, then stop
// shooting and lose; odd rounds wander along the path, firing now and then, and lose.
void script_frame(int frame, int round) {
    bool hunting = round % 2 == 0 && player.level < hunt_until(round);
    mouse_point aim = sweep_point(frame);
    const tag_enemy *bug = target_bug();
    if (hunting && bug != nullptr) {
        aim = lead_aim(*bug);
    }
    set_mouse(aim.x, aim.y, buttons(frame, round, hunting));
    hold_number_key(frame);
}

// ---- The game's state, as records of numbers with their fields' names ----

struct record {
    std::string label; // "player", "enemy[3]"
    const std::vector<std::string> *names;
    std::vector<int32_t> values;
};

std::vector<std::string> with_counters(std::vector<std::string> names, const char *array,
                                       int count) {
    for (int k = 0; k < count; k++) {
        names.push_back(std::string(array) + "[" + std::to_string(k) + "]");
    }
    return names;
}

const std::vector<std::string> RUN_FIELDS = {"Exit_flag",  "mouse_p", "cnt_enemy",
                                             "cnt_weapon", "cnt_fx",  "sounds"};
const std::vector<std::string> PLAYER_FIELDS = {"x",      "y",     "gun",           "leftfire",
                                                "hp",     "score", "target_status", "attack",
                                                "remain", "level", "best_score"};
const std::vector<std::string> ENEMY_FIELDS = with_counters(
    {"x",        "y",    "z",       "x_p",      "y_p",         "z_p",         "num",
     "hp",       "type", "type_ex", "direct_x", "direct_y",    "start_frame", "end_frame",
     "anim_cnt", "fall", "status",  "action",   "attack_time", "attack"},
    "counter", ENEMY_COUNTERS);
const std::vector<std::string> WEAPON_FIELDS =
    with_counters({"x", "y", "z"}, "counter", WEAPON_COUNTERS);
const std::vector<std::string> FX_FIELDS = {"x", "y", "num", "end_num", "type"};

// The sounds started in the frame, one digit each: 1 reload, 2 fire, 3 bite, 4 fall.
int32_t sounds_code() {
    const SAMPLE *const samples[] = {reload_sample, fire_sample, dead_sample, fall_sample};
    int32_t code = 0;
    for (const SAMPLE *played : samples_played()) {
        auto found = std::find(std::begin(samples), std::end(samples), played);
        code = code * 10 + static_cast<int32_t>(found - std::begin(samples)) + 1;
    }
    return code;
}

std::string indexed(const char *table, int32_t i) {
    return std::string(table) + "[" + std::to_string(i) + "]";
}

std::vector<record> state_records() {
    std::vector<record> out;
    out.push_back(
        {"run", &RUN_FIELDS, {Exit_flag, mouse_p, cnt_enemy, cnt_weapon, cnt_fx, sounds_code()}});
    const tag_player &p = player;
    out.push_back({"player",
                   &PLAYER_FIELDS,
                   {p.x, p.y, p.gun, p.leftfire, p.hp, p.score, p.target_status, p.attack, p.remain,
                    p.level, p.best_score}});
    for (int32_t i = 0; i < cnt_enemy; i++) {
        const tag_enemy &b = enemy[i];
        record r{indexed("enemy", i),
                 &ENEMY_FIELDS,
                 {b.x,        b.y,        b.z,           b.x_p,         b.y_p,
                  b.z_p,      b.num,      b.hp,          b.type,        b.type_ex,
                  b.direct_x, b.direct_y, b.start_frame, b.end_frame,   b.anim_cnt,
                  b.fall,     b.status,   b.action,      b.attack_time, b.attack}};
        r.values.insert(r.values.end(), std::begin(b.counter), std::end(b.counter));
        out.push_back(r);
    }
    for (int32_t i = 0; i < cnt_weapon; i++) {
        const tag_weapon &w = weapon[i];
        record r{indexed("weapon", i), &WEAPON_FIELDS, {w.x, w.y, w.z}};
        r.values.insert(r.values.end(), std::begin(w.counter), std::end(w.counter));
        out.push_back(r);
    }
    for (int32_t i = 0; i < cnt_fx; i++) {
        const tag_fx &f = fx[i];
        out.push_back({indexed("fx", i), &FX_FIELDS, {f.x, f.y, f.num, f.end_num, f.type}});
    }
    return out;
}

// FNV-1a, over 32-bit numbers or 64-bit words.
constexpr uint64_t FNV_BASIS = 14695981039346656037ULL;
constexpr uint64_t FNV_PRIME = 1099511628211ULL;

uint64_t mix(uint64_t hash, uint64_t word) {
    return (hash ^ word) * FNV_PRIME;
}

uint32_t fold(uint64_t hash) {
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// The records fall into four groups, each with a hash of its own in every frame's line, so
// that a difference is put down to its table in the frame where it starts.
constexpr int GROUPS = 4;
const char *const GROUP_NAMES[GROUPS] = {"the player's and the round's records",
                                         "the bugs' records", "the shots' records",
                                         "the explosions' records"};

// Group 0 holds the "run" and "player" records, each other group one table.
int group_of(const std::string &label) {
    const char *const tables[GROUPS] = {"", "enemy[", "weapon[", "fx["};
    for (int g = GROUPS - 1; g > 0; g--) {
        if (label.rfind(tables[g], 0) == 0) {
            return g;
        }
    }
    return 0;
}

uint32_t group_hash(const std::vector<record> &records, int group) {
    uint64_t hash = FNV_BASIS;
    for (const record &r : records) {
        if (group_of(r.label) != group) {
            continue;
        }
        hash = mix(hash, r.values.size());
        for (int32_t v : r.values) {
            hash = mix(hash, static_cast<uint32_t>(v));
        }
    }
    // Sixteen bits a group keep the lines short; a change is seen by the next frame anyway.
    return fold(hash) & 0xFFFF;
}

uint32_t page_hash() {
    uint64_t hash = FNV_BASIS;
    const int row_bytes = page[0]->w;
    for (int y = 0; y < page[0]->h; y++) {
        const unsigned char *row = page[0]->line[y];
        int x = 0;
        for (; x + 8 <= row_bytes; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            hash = mix(hash, word);
        }
        for (; x < row_bytes; x++) {
            hash = mix(hash, row[x]);
        }
    }
    return fold(hash);
}

// ---- The record's text ----

std::string hex(uint32_t value, int digits) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// "812 17 5 2 3 1a2b 3c4d 0000 9f9f 01b2c3d4": the frame, four fields of the player, the
// hashes of the four groups of records and of page[0].
std::string frame_line(int frame, const std::vector<record> &records) {
    std::ostringstream line;
    line << frame << ' ' << player.hp << ' ' << player.score << ' ' << player.level << ' '
         << player.remain;
    for (int g = 0; g < GROUPS; g++) {
        line << ' ' << hex(group_hash(records, g), 4);
    }
    line << ' ' << hex(page_hash(), 8);
    return line.str();
}

// The words of a frame's line: the first group's hash is word FIRST_GROUP_WORD.
constexpr std::size_t FIRST_GROUP_WORD = 5;

std::vector<std::string> frame_words() {
    std::vector<std::string> names = {"frame", "player.hp", "player.score", "player.level",
                                      "player.remain"};
    for (const char *group : GROUP_NAMES) {
        names.push_back(std::string("the hash of ") + group);
    }
    names.push_back("the hash of page[0]");
    return names;
}

// "= enemy[3] 215 100 4 ...": one record in full, its fields in the order of the header.
std::string record_line(const record &r) {
    std::string line = "= " + r.label;
    for (int32_t v : r.values) {
        line += ' ' + std::to_string(v);
    }
    return line;
}

std::vector<std::string> words(const std::string &line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::string field_list(const char *label, const std::vector<std::string> &names) {
    std::string text = "# = " + std::string(label);
    for (const std::string &name : names) {
        text += ' ' + name;
    }
    return text + "\n";
}

std::string record_header() {
    return "# The replay test's record (tests/replay_test.cpp): " + std::to_string(REPLAY_FRAMES) +
           " frames of a scripted run. " + "Rewritten by `make replay-record`.\n" +
           "# Each frame: frame hp score level remain, the hashes of the player's, the bugs', the "
           "shots' and the explosions' records, the hash of page[0]\n" +
           "# Every " + std::to_string(CHECK_EVERY) +
           " frames, the records in full, fields in this order:\n" + field_list("run", RUN_FIELDS) +
           field_list("player", PLAYER_FIELDS) + field_list("enemy[i]", ENEMY_FIELDS) +
           field_list("weapon[i]", WEAPON_FIELDS) + field_list("fx[i]", FX_FIELDS);
}

struct difference {
    std::size_t word; // which word of the line
    std::string text; // "enemy[2].hp is 0, the record has 1"; empty when the lines agree
};

// The first word that differs between a line of the record and the run's, named by `names`
// (aligned with the words).
difference first_difference(const std::string &recorded, const std::string &now,
                            const std::vector<std::string> &names, const std::string &prefix) {
    std::vector<std::string> was = words(recorded);
    std::vector<std::string> is = words(now);
    for (std::size_t k = 0; k < std::max(was.size(), is.size()); k++) {
        std::string old_word = k < was.size() ? was[k] : "missing";
        std::string new_word = k < is.size() ? is[k] : "missing";
        if (old_word != new_word) {
            std::string name = k < names.size() ? names[k] : "word " + std::to_string(k + 1);
            return {k, prefix + name + " is " + new_word + ", the record has " + old_word};
        }
    }
    return {0, ""};
}

struct recorded_frame {
    std::string line;
    std::vector<std::string> records; // the full lines, on every CHECK_EVERY-th frame
};

std::vector<recorded_frame> read_record() {
    std::vector<recorded_frame> frames;
    std::ifstream in(RECORD_PATH);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '=' && !frames.empty()) {
            frames.back().records.push_back(line);
        } else {
            frames.push_back({line, {}});
        }
    }
    return frames;
}

// The full records of one group in a frame against the record's: the first field that
// differs, or "".
std::string full_difference(const std::vector<std::string> &recorded_lines,
                            const std::vector<record> &records, int group) {
    std::vector<std::string> recorded;
    for (const std::string &line : recorded_lines) {
        if (group_of(words(line).at(1)) == group) {
            recorded.push_back(line);
        }
    }
    std::vector<const record *> now;
    for (const record &r : records) {
        if (group_of(r.label) == group) {
            now.push_back(&r);
        }
    }
    for (std::size_t i = 0; i < std::max(recorded.size(), now.size()); i++) {
        std::string old_label = i < recorded.size() ? words(recorded[i]).at(1) : "nothing";
        std::string new_label = i < now.size() ? now[i]->label : "nothing";
        if (old_label != new_label) {
            return "the run has " + new_label + " where the record has " + old_label;
        }
        std::vector<std::string> names = {"", ""}; // "=" and the label
        names.insert(names.end(), now[i]->names->begin(), now[i]->names->end());
        std::string text =
            first_difference(recorded[i], record_line(*now[i]), names, now[i]->label + ".").text;
        if (!text.empty()) {
            return text;
        }
    }
    return "";
}

// ---- The run ----

struct run_story {
    int rounds_lost = 0;
    int32_t top_level = 0;
    bool keys_held[3] = {};
    int shots = 0;
    int reloads = 0;
};

class Replay : public ::testing::Test {
  protected:
    // The records as a fresh process has them: what earlier tests left in fields that no reset
    // touches must not leak into the run.
    void SetUp() override {
        std::fill(std::begin(enemy), std::end(enemy), tag_enemy{});
        std::fill(std::begin(weapon), std::end(weapon), tag_weapon{});
        std::fill(std::begin(fx), std::end(fx), tag_fx{});
        player = tag_player{};
        reset_game(1); // srand(1): the generator as the game, which never seeds it, finds it
    }
    void TearDown() override {
        release_all_keys();
        reset_game();
        player.best_score = 0;
    }

    // Rounds back to back as the round loop plays them; `each` sees every frame's state.
    template <typename Check> void play(Check each) {
        int round = 0;
        for (int frame = 0; frame < REPLAY_FRAMES; frame++) {
            if (Exit_flag != ROUND_GOES_ON) {
                ASSERT_EQ(Exit_flag, ROUND_LOST) << "frame " << frame;
                end_round();
                begin_round();
                story.rounds_lost++;
                round++;
            }
            script_frame(frame, round);
            clear_sounds();
            run_frame();
            note();
            if (!each(frame)) {
                return;
            }
        }
    }

    void note() {
        story.top_level = std::max(story.top_level, player.level);
        for (int k = 0; k < 3; k++) {
            story.keys_held[k] = story.keys_held[k] || key[KEY_1 + k] != 0;
        }
        for (const SAMPLE *played : samples_played()) {
            story.shots += played == fire_sample ? 1 : 0;
            story.reloads += played == reload_sample ? 1 : 0;
        }
    }

    void expect_the_run_covers_play() {
        EXPECT_GE(story.rounds_lost, MIN_ROUNDS_LOST);
        EXPECT_GE(story.top_level, MIN_TOP_LEVEL);
        EXPECT_TRUE(story.keys_held[0] && story.keys_held[1] && story.keys_held[2]);
        EXPECT_GT(story.reloads, 0);
        EXPECT_GT(story.shots, 100);
    }

    run_story story;
};

std::string story_text(const run_story &s) {
    return std::to_string(s.rounds_lost) + " rounds lost, top level " +
           std::to_string(s.top_level) + ", " + std::to_string(s.shots) + " shots, " +
           std::to_string(s.reloads) + " reloads";
}

// The frames whose records are kept in full; the last one too, so every difference is named.
bool checkpoint(int frame) {
    return frame % CHECK_EVERY == 0 || frame == REPLAY_FRAMES - 1;
}

TEST_F(Replay, EveryFrameIsAsRecorded) {
    if (std::getenv("KPB_REPLAY_WRITE") != nullptr) {
        std::ofstream out(RECORD_PATH);
        out << record_header();
        play([&](int frame) {
            std::vector<record> records = state_records();
            out << frame_line(frame, records) << '\n';
            if (checkpoint(frame)) {
                for (const record &r : records) {
                    out << record_line(r) << '\n';
                }
            }
            return true;
        });
        out.close();
        ASSERT_TRUE(out) << "cannot write " << RECORD_PATH;
        std::printf("replay: wrote %d frames to %s: %s\n", REPLAY_FRAMES, RECORD_PATH,
                    story_text(story).c_str());
        expect_the_run_covers_play();
        return;
    }

    std::vector<recorded_frame> recorded = read_record();
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(REPLAY_FRAMES))
        << RECORD_PATH << " holds " << recorded.size() << " frames, the run has " << REPLAY_FRAMES
        << ". " << REWRITE;

    // The first frame that differs. A group's hash names only the table, so the run goes on to
    // the next frame kept in full to name the field.
    int first = -1;
    int group = -1;
    std::string what;
    const std::vector<std::string> names = frame_words();
    play([&](int frame) {
        std::vector<record> records = state_records();
        if (first < 0) {
            difference found =
                first_difference(recorded[frame].line, frame_line(frame, records), names, "");
            if (found.text.empty()) {
                return true;
            }
            first = frame;
            what = found.text;
            bool hashed = found.word >= FIRST_GROUP_WORD && found.word < FIRST_GROUP_WORD + GROUPS;
            group = hashed ? static_cast<int>(found.word - FIRST_GROUP_WORD) : -1;
        }
        if (group >= 0 && !checkpoint(frame)) {
            return true;
        }
        std::string full =
            group >= 0 ? full_difference(recorded[frame].records, records, group) : "";
        if (!full.empty()) {
            what += frame == first ? "; " + full
                                   : "; at frame " + std::to_string(frame) +
                                         ", the next one kept in full, " + full;
        }
        return false;
    });
    if (first >= 0) {
        FAIL() << "the replay differs from " << RECORD_PATH << " first at frame " << first << ": "
               << what << ". " << REWRITE;
    }
    expect_the_run_covers_play();
}

} // namespace
