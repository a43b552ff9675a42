// SPDX-License-Identifier: MIT
// Damage campaign: every one of the ten asset files spoiled in many ways (cut at each structural
// boundary and at random points, header bytes flipped, counts and sizes made huge or negative,
// emptied, a folder in its place), and the game's real start-up run on each in a child process:
// the structure checks, the library's loaders, the after-load checks and a few frames. The child
// must end by itself, with the game playing (status 0) or with the one-line start-up error
// (status 1), never by a signal, a sanitizer report or a hang. Cutting a file short must always
// give the error.

#include "assets/asset_table.h"
#include "assets/file_check.h"
#include "draw/frame.h"
#include "play/player.h"
#include "shell/round.h"
#include "shell/start.h"
#include "support/datafile_bytes.h"
#include "support/scratch.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int CHILD_SECONDS = 30;
constexpr int FRAMES = 4;
constexpr int RANDOM_CASES = 8;
constexpr unsigned SEED = 20261220;

// The game's own start-up, without a display: the memory bitmaps and the silent sound driver
// stand in for the screen and the sound card.
[[noreturn]] void start_up_in(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) {
        _exit(3);
    }
    start_up(start_with::no_display);
    begin_round();
    for (int i = 0; i < FRAMES; i++) {
        processing_move();
        compose_frame();
    }
    unload_assets();
    std::exit(EXIT_SUCCESS);
}

bytes read_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

std::string read_text(const fs::path &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class expect { plays, refused, either };

struct damage_case {
    std::string what;
    expect outcome;
    // Makes the damaged file at the given path; the good bytes are given.
    std::function<void(const fs::path &, const bytes &)> make;
};

void write_bytes(const fs::path &path, const bytes &b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

damage_case spoiled(const std::string &what, expect outcome, std::function<void(bytes &)> spoil) {
    return {what, outcome, [spoil](const fs::path &path, const bytes &good) {
                bytes b = good;
                spoil(b);
                write_bytes(path, b);
            }};
}

damage_case cut(std::size_t size) {
    return spoiled("cut to " + std::to_string(size) + " bytes", expect::refused,
                   [size](bytes &b) { b.resize(std::min(size, b.size() - 1)); });
}

damage_case poke(std::size_t at, unsigned char v) {
    return spoiled("byte " + std::to_string(at) + " = " + std::to_string(v), expect::either,
                   [at, v](bytes &b) { b.at(at) = v; });
}

damage_case flip(std::size_t at) {
    return spoiled("byte " + std::to_string(at) + " flipped", expect::either,
                   [at](bytes &b) { b.at(at) ^= 0xFF; });
}

using setter = void (*)(bytes &, std::size_t, uint32_t);

damage_case field(const char *kind, setter set, std::size_t at, uint32_t v) {
    return spoiled(std::string(kind) + " at " + std::to_string(at) + " = " + std::to_string(v),
                   expect::either, [set, at, v](bytes &b) { set(b, at, v); });
}

constexpr uint32_t WORDS[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
constexpr uint32_t LONGS[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

void add_words(std::vector<damage_case> &cases, const char *kind, setter set, std::size_t at) {
    for (uint32_t v : WORDS) {
        cases.push_back(field(kind, set, at, v));
    }
}

void add_longs(std::vector<damage_case> &cases, const char *kind, setter set, std::size_t at) {
    for (uint32_t v : LONGS) {
        cases.push_back(field(kind, set, at, v));
    }
}

// Cases every file gets: emptied, a folder in its place, random cuts and random scattered bytes.
void add_common(std::vector<damage_case> &cases, std::size_t size, unsigned seed) {
    cases.push_back(cut(0));
    cases.push_back({"a folder in its place", expect::refused,
                     [](const fs::path &path, const bytes &) { fs::create_directory(path); }});
    std::mt19937 random(seed);
    for (int i = 0; i < RANDOM_CASES; i++) {
        cases.push_back(cut(std::uniform_int_distribution<std::size_t>(1, size - 1)(random)));
    }
    for (int i = 0; i < RANDOM_CASES; i++) {
        const unsigned case_seed = random();
        cases.push_back(spoiled("random bytes, seed " + std::to_string(case_seed), expect::either,
                                [case_seed](bytes &b) {
                                    std::mt19937 r(case_seed);
                                    const int n = 1 + static_cast<int>(r() % 4);
                                    for (int k = 0; k < n; k++) {
                                        b.at(r() % b.size()) = static_cast<unsigned char>(r());
                                    }
                                }));
    }
}

// PCX: header fields, the end of the rows, the palette.
std::vector<damage_case> pcx_cases(const bytes &good) {
    std::vector<damage_case> cases;
    const std::size_t size = good.size();
    for (std::size_t at : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{12},
                           std::size_t{66}, std::size_t{127}, std::size_t{128}, std::size_t{129},
                           size / 2, size - 769, size - 768, size - 1}) {
        cases.push_back(cut(at));
    }
    // The 16-colour palette (16 to 63) and the tail (70 to 127) are skipped by the loader.
    for (std::size_t at = 0; at < 70; at = at == 15 ? 64 : at + 1) {
        cases.push_back(flip(at));
    }
    for (std::size_t at : {4, 6, 8, 10, 66}) {
        add_words(cases, "LE16", set_le16, at);
    }
    cases.push_back(poke(3, 24));
    cases.push_back(poke(65, 3));
    return cases;
}

// WAV: the RIFF header, the format chunk's fields, the data chunk's header.
std::vector<damage_case> wav_cases(const bytes &good) {
    std::vector<damage_case> cases;
    for (std::size_t at : {1, 4, 8, 11, 12, 16, 20, 22, 24, 34, 36, 40, 44, 45}) {
        cases.push_back(cut(at));
    }
    cases.push_back(cut(good.size() - 1));
    for (std::size_t at = 0; at < 48; at++) {
        cases.push_back(flip(at));
    }
    for (std::size_t at : {4, 16, 24, 28, 40}) {
        add_longs(cases, "LE32", set_le32, at);
    }
    for (std::size_t at : {20, 22, 32, 34}) {
        add_words(cases, "LE16", set_le16, at);
    }
    return cases;
}

// Offsets of the objects of one of our data files: bitmaps only, no properties.
std::vector<std::size_t> object_offsets(const bytes &b) {
    std::vector<std::size_t> offsets;
    std::size_t at = 12;
    while (at + 12 <= b.size()) {
        offsets.push_back(at);
        at += 12 + (static_cast<std::size_t>(b[at + 8]) << 24 | b[at + 9] << 16 | b[at + 10] << 8 |
                    b[at + 11]);
    }
    return offsets;
}

// Data files: the file header, every object's header and data, and the fields of the first,
// second and last objects.
std::vector<damage_case> datafile_cases(const bytes &good) {
    std::vector<damage_case> cases;
    for (std::size_t at : {1, 4, 7, 8, 11, 12}) {
        cases.push_back(cut(at));
    }
    const std::vector<std::size_t> objects = object_offsets(good);
    for (std::size_t o : objects) {
        cases.push_back(cut(o));
        cases.push_back(cut(o + 12));
    }
    cases.push_back(cut(good.size() - 1));
    for (std::size_t at = 0; at < 12; at++) {
        cases.push_back(flip(at));
    }
    add_longs(cases, "BE32", set_be32, 8);
    for (std::size_t o : {objects.front(), objects[1], objects.back()}) {
        for (std::size_t step : {4, 8, 14, 16, 18, 19, 100}) {
            cases.push_back(cut(o + step));
        }
        for (std::size_t at = o; at < o + 18; at++) {
            cases.push_back(flip(at));
        }
        for (std::size_t at : {o, o + 4, o + 8}) {
            add_longs(cases, "BE32", set_be32, at);
        }
        for (std::size_t at : {o + 12, o + 14, o + 16}) {
            add_words(cases, "BE16", set_be16, at);
        }
        for (uint32_t depth : {7u, 15u, 24u, 32u, 0xFFE0u, 4u}) {
            cases.push_back(field("depth", set_be16, o + 12, depth));
        }
        for (const char *type : {"FONT", "MIDI", "RLE ", "CMP ", "XCMP", "FILE", "SAMP", "PAL "}) {
            cases.push_back(spoiled(std::string("object as ") + type, expect::either,
                                    [o, type](bytes &b) { set_be32(b, o, four_cc(type)); }));
        }
    }
    return cases;
}

std::vector<damage_case> cases_for(const char *name, const bytes &good, unsigned seed) {
    const std::string n = name;
    const std::string ending = n.substr(n.size() - 4);
    std::vector<damage_case> cases = ending == ".pcx"   ? pcx_cases(good)
                                     : ending == ".dat" ? datafile_cases(good)
                                                        : wav_cases(good);
    add_common(cases, good.size(), seed);
    return cases;
}

// A data folder in the test's scratch folder: links to the good files, one of which a case replaces
// for its run.
class Campaign : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(scratch_dir()) / "data";
        fs::create_directory(dir_);
        for (const char *file : ASSET_FILES) {
            fs::create_symlink(fs::path(KPB_DATA_DIR) / file, dir_ / file);
        }
    }

    // "" when the case ends as it must, otherwise what happened.
    std::string run_case(const char *name, const damage_case &c, const bytes &good) {
        const fs::path file = dir_ / name;
        fs::remove(file);
        c.make(file, good);
        const std::string outcome = run_start_up(name, c.outcome);
        fs::remove_all(file);
        fs::create_symlink(fs::path(KPB_DATA_DIR) / name, file);
        return outcome;
    }

    // Every case, each made from `good` in place of `name`; each that ends wrongly is a failure.
    void run_all(const char *name, const bytes &good, const std::vector<damage_case> &cases) {
        int failed = 0;
        for (const damage_case &c : cases) {
            const std::string outcome = run_case(name, c, good);
            if (!outcome.empty()) {
                ADD_FAILURE() << name << ", " << c.what << ": " << outcome;
                failed++;
            }
        }
        RecordProperty("cases", static_cast<int>(cases.size()));
        EXPECT_EQ(failed, 0) << "of " << cases.size() << " cases";
    }

    std::string run_start_up(const char *name, expect outcome) {
        const fs::path err = fs::path(scratch_dir()) / "stderr";
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDERR_FILENO);
            dup2(fd, STDOUT_FILENO);
            start_up_in(dir_.string());
        }
        int status = 0;
        if (!wait_for(pid, status)) {
            return "still running after " + std::to_string(CHILD_SECONDS) + " s";
        }
        return judge(name, status, read_text(err), outcome);
    }

    static bool wait_for(pid_t pid, int &status) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(CHILD_SECONDS);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return false;
            }
            usleep(1000);
        }
        return true;
    }

    static std::string judge(const char *name, int status, const std::string &err, expect outcome) {
        if (WIFSIGNALED(status)) {
            return "killed by signal " + std::to_string(WTERMSIG(status));
        }
        const int code = WEXITSTATUS(status);
        const std::string prefix = std::string("kill-plovek-bug: ") + name + ": ";
        const bool one_line = err.size() > prefix.size() + 1 && err.rfind(prefix, 0) == 0 &&
                              err.find('\n') == err.size() - 1;
        if (code == EXIT_SUCCESS && err.empty() && outcome != expect::refused) {
            return "";
        }
        if (code == EXIT_FAILURE && one_line && outcome != expect::plays) {
            return "";
        }
        return "status " + std::to_string(code) + ", said: " + err;
    }

    fs::path dir_;
};

class AllFiles : public Campaign, public testing::WithParamInterface<const char *> {};

TEST_P(AllFiles, NeverCrashOrHangAndCutsAlwaysGiveTheError) {
    const char *name = GetParam();
    const bytes good = read_bytes(fs::path(KPB_DATA_DIR) / name);
    ASSERT_GT(good.size(), 1000u);
    const unsigned seed = SEED + static_cast<unsigned>(good.size());
    run_all(name, good, cases_for(name, good, seed));
}

INSTANTIATE_TEST_SUITE_P(Damage, AllFiles, testing::ValuesIn(ASSET_FILES),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.')) + "_" + n.substr(n.find('.') + 1);
                         });

// The objects of one of our data files packed one by one, as `dat -c1` stores them.
bytes packed_objects(const bytes &good) {
    std::vector<bytes> parts;
    for (std::size_t o : object_offsets(good)) {
        const std::size_t size =
            good[o + 8] << 24 | good[o + 9] << 16 | good[o + 10] << 8 | good[o + 11];
        const bytes body(good.begin() + static_cast<long>(o + 12),
                         good.begin() + static_cast<long>(o + 12 + size));
        const char type[] = {static_cast<char>(good[o]), static_cast<char>(good[o + 1]),
                             static_cast<char>(good[o + 2]), static_cast<char>(good[o + 3]), 0};
        parts.push_back(packed_object(type, body));
    }
    return datafile(static_cast<uint32_t>(parts.size()), parts);
}

// Offsets of the objects of a file built by datafile() without properties.
std::vector<std::size_t> part_offsets(const std::vector<bytes> &parts) {
    std::vector<std::size_t> offsets;
    std::size_t at = 12;
    for (const bytes &p : parts) {
        offsets.push_back(at);
        at += p.size();
    }
    return offsets;
}

// disp.dat with its places 2 to 12 taken by every type the library loads, some packed.
std::vector<bytes> rich_disp_parts(const bytes &disp) {
    const std::vector<std::size_t> at = object_offsets(disp);
    std::vector<bytes> parts;
    const auto original = [&](int i) {
        const std::size_t end = i + 1 < static_cast<int>(at.size()) ? at[i + 1] : disp.size();
        return bytes(disp.begin() + static_cast<long>(at[i]),
                     disp.begin() + static_cast<long>(end));
    };
    parts.push_back(original(0));
    parts.push_back(original(1));
    for (const bytes &o :
         {object("FONT", font_body(1, 20, 9, 12)), object("FONT", font_body(0, 10, 6, 7)),
          object("MIDI", midi_body(bytes(40, 0x90))), object("SAMP", sample_body(16, 22050, 300)),
          object("RLE ", rle_body(12, 9)), object("CMP ", bitmap_body(8, 6, 5, 3)),
          packed_object("FONT", font_body(1, 60, 8, 8)),
          packed_object("MIDI", midi_body(bytes(100, 0x40))),
          packed_object("SAMP", sample_body(8, 8000, 500)), packed_object("RLE ", rle_body(20, 20)),
          object("PAL ", bytes(1024, 9))}) {
        parts.push_back(o);
    }
    parts.push_back(original(13));
    parts.push_back(original(14));
    return parts;
}

void add_packed_cases(std::vector<damage_case> &cases, const bytes &packed, unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t at : {std::size_t{1}, std::size_t{4}, std::size_t{5}, std::size_t{12}}) {
        cases.push_back(cut(at));
    }
    for (std::size_t part = 1; part < 16; part++) {
        cases.push_back(cut(packed.size() * part / 16));
    }
    for (int i = 0; i < RANDOM_CASES; i++) {
        cases.push_back(
            cut(std::uniform_int_distribution<std::size_t>(5, packed.size() - 1)(random)));
    }
    // Flipped bytes inside the packed stream unpack to other bytes, or run it dry.
    for (int i = 0; i < 4 * RANDOM_CASES; i++) {
        cases.push_back(
            flip(std::uniform_int_distribution<std::size_t>(4, packed.size() - 1)(random)));
    }
}

// The cases for a file of the given parts: cuts at each object's start, inside its header and
// its body; flipped bytes in its header and first body bytes; huge and negative sizes.
void add_part_cases(std::vector<damage_case> &cases, const std::vector<bytes> &parts,
                    std::size_t first, std::size_t last) {
    const std::vector<std::size_t> at = part_offsets(parts);
    for (std::size_t i = first; i <= last; i++) {
        const std::size_t o = at[i];
        for (std::size_t step : {std::size_t{0}, std::size_t{6}, std::size_t{13},
                                 parts[i].size() / 2, parts[i].size() - 1}) {
            cases.push_back(cut(o + step));
        }
        for (std::size_t b = o; b < o + 24 && b < o + parts[i].size(); b++) {
            cases.push_back(flip(b));
        }
        add_longs(cases, "BE32", set_be32, o + 4);
        add_longs(cases, "BE32", set_be32, o + 8);
        add_words(cases, "BE16", set_be16, o + 12);
        std::mt19937 random(SEED + static_cast<unsigned>(o));
        for (int k = 0; k < 4 * RANDOM_CASES; k++) {
            cases.push_back(flip(o + 12 + random() % (parts[i].size() - 12)));
        }
    }
}

class DataFiles : public Campaign, public testing::WithParamInterface<const char *> {};

// Packed whole and packed object by object: the packed forms play, and damaged they give the
// one line or play, never more.
TEST_P(DataFiles, PackedAndDamagedNeverCrashOrHang) {
    const char *name = GetParam();
    const bytes good = read_bytes(fs::path(KPB_DATA_DIR) / name);
    const unsigned seed = SEED + static_cast<unsigned>(good.size()) * 3;
    for (const bytes &packed : {packed_file(good), packed_objects(good)}) {
        std::vector<damage_case> cases = {spoiled("packed", expect::plays, [](bytes &) {})};
        add_packed_cases(cases, packed, seed);
        if (packed[3] == '.') { // objects packed one by one: their headers and packed bytes
            std::vector<std::size_t> at = object_offsets(packed);
            for (std::size_t o : at) {
                cases.push_back(cut(o + 12));
                cases.push_back(flip(o + 14));
                add_longs(cases, "BE32", set_be32, o + 4);
                add_longs(cases, "BE32", set_be32, o + 8);
            }
        }
        run_all(name, packed, cases);
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, DataFiles,
                         testing::Values(TARGET_FILE, ENEMY_FILE, DISP_FILE, FX_FILE),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// Fonts, MIDI tunes, samples, RLE and compiled sprites, plain and packed, in the places of
// disp.dat that are never drawn: the file plays; damaged inside those objects, it plays or
// gives the one line.
TEST_F(Campaign, DamagedObjectsInTheNeverDrawnPlaces) {
    const bytes disp = read_bytes(fs::path(KPB_DATA_DIR) / DISP_FILE);
    const std::vector<bytes> parts = rich_disp_parts(disp);
    const bytes rich = datafile(static_cast<uint32_t>(parts.size()), parts);
    std::vector<damage_case> cases = {
        spoiled("every type in places 2 to 12", expect::plays, [](bytes &) {})};
    add_part_cases(cases, parts, 2, 12);
    run_all(DISP_FILE, rich, cases);
}

// Data files nested as deep as the check allows in a never-drawn place play; one deeper is
// refused before the library's loader recurses into it.
TEST_F(Campaign, DeepNesting) {
    const bytes disp = read_bytes(fs::path(KPB_DATA_DIR) / DISP_FILE);
    const std::vector<std::size_t> at = object_offsets(disp);
    const auto nested_in_place_2 = [&](int depth) {
        bytes inner = object("DATA", bytes(3, 1));
        for (int i = 0; i < depth; i++) {
            inner = object("FILE", object_list(1, {inner}));
        }
        return [&disp, &at, inner](bytes &b) {
            b.assign(disp.begin(), disp.begin() + static_cast<long>(at[2]));
            b.insert(b.end(), inner.begin(), inner.end());
            b.insert(b.end(), disp.begin() + static_cast<long>(at[3]), disp.end());
        };
    };
    EXPECT_EQ(run_case(DISP_FILE,
                       spoiled("nested to the limit", expect::plays,
                               nested_in_place_2(MAX_DATAFILE_NESTING)),
                       disp),
              "");
    EXPECT_EQ(run_case(DISP_FILE,
                       spoiled("nested past the limit", expect::refused,
                               nested_in_place_2(MAX_DATAFILE_NESTING + 1)),
                       disp),
              "");
}

// Harmless damage and unusual but sound structure: the game still plays.
TEST_F(Campaign, HarmlessChangesStillPlay) {
    const bytes disp = read_bytes(fs::path(KPB_DATA_DIR) / DISP_FILE);
    const std::vector<std::size_t> at = object_offsets(disp);
    // Objects 2 to 12 are never drawn: any type the library reads takes their places.
    const auto unusual_places = [&](bytes &b) {
        bytes head(disp.begin(), disp.begin() + static_cast<long>(at[2]));
        bytes tail(disp.begin() + static_cast<long>(at[13]), disp.end());
        const std::vector<bytes> middle = {
            object("PAL ", bytes(1024)),
            object("DATA", {}),
            object("info", bytes(9, 'x')),
            object("SAMP", sample_body(-16, 11025, 20)),
            object("SAMP", sample_body(8, 8000, 3)),
            object("BMP ", bitmap_body(15, 3, 2, 0x7F)),
            object("BMP ", bitmap_body(16, 3, 2, 0x7F)),
            object("BMP ", bitmap_body(24, 5, 4, 0x40)),
            object("BMP ", bitmap_body(32, 5, 4, 0x40)),
            object("BMP ", bitmap_body(-32, 5, 4, 0x40)),
            object("FILE", object_list(2, {property("NAME", "INNER"),
                                           object("BMP ", bitmap_body(8, 2, 2, 1)),
                                           object("FILE", object_list(0, {}))}))};
        b = head;
        for (const bytes &m : middle) {
            b.insert(b.end(), m.begin(), m.end());
        }
        b.insert(b.end(), tail.begin(), tail.end());
    };
    const struct {
        const char *file;
        damage_case change;
    } changes[] = {
        {DISP_FILE, spoiled("objects 2 to 12 of other types", expect::plays, unusual_places)},
        {TARGET_FILE, spoiled("a name before object 0", expect::plays,
                              [](bytes &b) {
                                  const bytes p = property("NAME", "PLAIN");
                                  b.insert(b.begin() + 12, p.begin(), p.end());
                              })},
        {TARGET_FILE, spoiled("bytes after the last object", expect::plays,
                              [](bytes &b) { b.insert(b.end(), 100, 0xEE); })},
        {ENEMY_FILE, spoiled("pixel noise", expect::plays,
                             [](bytes &b) {
                                 for (std::size_t i = 100; i < 2000; i += 7) {
                                     b[i] ^= 0x5A;
                                 }
                             })},
        {BACK_FILE, spoiled("palette noise", expect::plays, [](bytes &b) { b.back() ^= 0xFF; })},
        {DEAD_FILE, spoiled("sample noise", expect::plays,
                            [](bytes &b) {
                                for (std::size_t i = 1000; i < 3000; i += 3) {
                                    b[i] ^= 0x33;
                                }
                            })},
        {FALL_FILE, spoiled("a chunk after the data", expect::plays,
                            [](bytes &b) {
                                const char list[] = "LIST\4\0\0\0abcd";
                                b.insert(b.end(), list, list + sizeof list - 1);
                            })},
    };
    for (const auto &c : changes) {
        const bytes good = read_bytes(fs::path(KPB_DATA_DIR) / c.file);
        EXPECT_EQ(run_case(c.file, c.change, good), "") << c.file << ", " << c.change.what;
    }
}

} // namespace
