// SPDX-License-Identifier: MIT
// Benchmarks: one frame's own work (the update, the controls, the composition into page[0])
// against the 40 ms a frame has, and against the floor of copying two whole frames. Runs on
// memory bitmaps, without a display: the retrace wait and the copy to the screen are the
// library's and not measured here. The last line sums it up, with the worst frame's count of
// processor instructions when valgrind is there to count them:
//
//   kpb-bench [benchmark options]   the benchmarks and the summary line
//   kpb-bench --worst-frames N      only N worst frames, for callgrind to count
#include "assets/asset_table.h"
#include "assets/field.h"
#include "draw/frame.h"
#include "draw/fx_sprite.h"
#include "input/control.h"
#include "platform/display.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"

#include "support/fixture_art.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

constexpr double FRAME_BUDGET_MS = 40.0;

static BITMAP *copy_target;

static void load_game() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(GAME_COLOUR_DEPTH);
    install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    if (chdir(KPB_DATA_DIR) != 0) {
        std::exit(1);
    }
    page[0] = create_bitmap(FIELD_W, FIELD_H);
    page[1] = create_bitmap(FIELD_W, FIELD_H);
    copy_target = create_bitmap(FIELD_W, FIELD_H);
    load_assets();
}

static void one_frame() {
    frame_work();
}

// A round as it is played early on: a few bugs (level 2 allows five), the mouse sweeping the
// field and firing every few frames, reloading when empty, the round starting again when lost.
static void BM_typical_frame(benchmark::State &state) {
    constexpr int FIRE_EVERY = 6;
    constexpr int START_LEVEL = 2;
    std::srand(1);
    begin_round();
    player.level = START_LEVEL;
    int frame = 0;
    for (auto _ : state) {
        frame = frame + 1;
        mouse_x = 40 + (frame * 7) % 560;
        mouse_y = 60 + (frame * 3) % 360;
        bool press = frame % FIRE_EVERY == 0;
        mouse_b = press ? (player.remain > 0 ? LEFT_BUTTON : RIGHT_BUTTON) : 0;
        one_frame();
        if (Exit_flag != ROUND_GOES_ON) {
            begin_round();
            player.level = START_LEVEL;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_typical_frame)->Unit(benchmark::kMicrosecond);

// The tables full, every sprite whole on the field: 100 bugs at depth -6 (drawn largest) in a
// grid, the six shots a magazine can have in flight, each drawn at its own depth, 100
// explosions on the picture that costs most to draw, a full magazine, 20 hearts and both bars
// past the edge of the field. Every frame starts from the same field.
static tag_enemy worst_enemy[MAX_ENEMY];
static tag_weapon worst_weapon[MAX_WEAPON];
static tag_fx worst_fx[FX_RECORDS];
static tag_player worst_player;
constexpr int GRID = 10;
constexpr int32_t WORST_BUG_DEPTH = -6;
// A shot lives six frames; these are its depths before the frame's update steps it on.
constexpr int SHOTS_IN_FLIGHT = 6;
constexpr int32_t FIRST_SHOT_DEPTH = SHOT_START_DEPTH - SHOT_DEPTH_STEP;

static void place_explosions(int32_t picture) {
    init_fx();
    for (int i = 0; i < MAX_FX; i++) {
        add_fx(FX_KIND_EXPLOSION, (i % GRID) * 55, (i / GRID) * 37);
        fx[i].num = picture;
    }
}

// Processor time of the least of a few rounds of drawing the explosions on one picture.
static double fx_draw_seconds(int32_t picture) {
    constexpr int ROUNDS = 7;
    constexpr int DRAWS = 20;
    place_explosions(picture);
    double least = 0;
    for (int round = 0; round < ROUNDS; round++) {
        std::clock_t start = std::clock();
        for (int i = 0; i < DRAWS; i++) {
            draw_fx();
        }
        double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        least = round == 0 || seconds < least ? seconds : least;
    }
    return least;
}

// The explosion picture that costs most to draw, by timing each one: the cost follows the
// number of runs and blocks, not the number of opaque pixels.
static int32_t costliest_fx_picture() {
    int32_t costliest = 1;
    double most = -1;
    for (int32_t k = 1; k <= FX_LAST_PICTURE; k++) {
        double seconds = fx_draw_seconds(k);
        if (seconds > most) {
            costliest = k;
            most = seconds;
        }
    }
    return costliest;
}

static void build_worst_field(int32_t fx_picture) {
    std::srand(1);
    begin_round();
    player.level = MAX_ENEMY - BASE_ENEMY_CAP;
    player.score = player.level + LEVEL_UP_MARGIN;
    for (int i = 0; i < MAX_ENEMY; i++) {
        park_bug(10 + 62 * (i % GRID), 10 + 44 * (i / GRID), WORST_BUG_DEPTH);
    }
    for (int i = 0; i < SHOTS_IN_FLIGHT; i++) {
        player.x = 60 + 100 * i;
        player.y = 100 + 40 * i;
        add_weapon();
        weapon[i].z = FIRST_SHOT_DEPTH + SHOT_DEPTH_STEP * i;
    }
    // The update steps each effect on one picture, the last one stays.
    place_explosions(fx_picture);
    for (int i = 0; i < MAX_FX; i++) {
        fx[i].num = fx_picture == FX_LAST_PICTURE ? fx_picture : fx_picture - 1;
    }
    player.hp = START_HP;
    player.remain = MAGAZINE_SIZE;
    std::memcpy(worst_enemy, enemy, sizeof enemy);
    std::memcpy(worst_weapon, weapon, sizeof weapon);
    std::memcpy(worst_fx, fx, sizeof fx);
    worst_player = player;
}

static void restore_worst_field() {
    std::memcpy(enemy, worst_enemy, sizeof enemy);
    std::memcpy(weapon, worst_weapon, sizeof weapon);
    std::memcpy(fx, worst_fx, sizeof fx);
    player = worst_player;
    cnt_enemy = MAX_ENEMY;
    cnt_weapon = SHOTS_IN_FLIGHT;
    cnt_fx = MAX_FX;
    Exit_flag = ROUND_GOES_ON;
    mouse_x = 330;
    mouse_y = 250;
    mouse_b = 0;
    mouse_p = 0;
    std::srand(1);
}

static int32_t worst_fx_picture;

static void BM_worst_frame(benchmark::State &state) {
    build_worst_field(worst_fx_picture);
    for (auto _ : state) {
        state.PauseTiming();
        restore_worst_field();
        state.ResumeTiming();
        one_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_worst_frame)->Unit(benchmark::kMicrosecond);

// The floor no frame can go below: the background into the frame and the frame out, both
// whole 640x480 copies between memory bitmaps.
static void BM_copy_floor(benchmark::State &state) {
    for (auto _ : state) {
        blit(page[1], page[0], 0, 0, 0, 0, FIELD_W, FIELD_H);
        blit(page[0], copy_target, 0, 0, 0, 0, FIELD_W, FIELD_H);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_floor)->Unit(benchmark::kMicrosecond);

// Whether a run stopped with an error: Google Benchmark 1.8 (Debian 13) renamed the flag
// error_occurred of 1.7 (Debian 12) to skipped; the overload whose member exists is chosen.
template <typename R> auto run_failed(const R &run, int) -> decltype(run.skipped, bool()) {
    return run.skipped != 0;
}
template <typename R> bool run_failed(const R &run, long) {
    return run.error_occurred;
}

// The frame at 2x into 32-bit pixels, as the display writes it: into a 1280x960 window at its
// top left, and into the middle of a 1920x1080 full screen. Only the frame's own rectangle is
// written either way, so the two cost the same.
constexpr int32_t SHOWN_SCALE = 2;
constexpr int DESKTOP_W = 1920;
constexpr int DESKTOP_H = 1080;

static void scaled_copy(benchmark::State &state, int width, int height) {
    BITMAP *shown = create_bitmap_ex(WINDOW_COLOUR_DEPTH, width, height);
    const int left = (width - FIELD_W * SHOWN_SCALE) / 2;
    const int top = (height - FIELD_H * SHOWN_SCALE) / 2;
    for (auto _ : state) {
        scale_frame_into(page[0], shown, SHOWN_SCALE, left, top);
        benchmark::ClobberMemory();
    }
    destroy_bitmap(shown);
}

static void BM_scaled_copy_window(benchmark::State &state) {
    scaled_copy(state, FIELD_W * SHOWN_SCALE, FIELD_H * SHOWN_SCALE);
}
BENCHMARK(BM_scaled_copy_window)->Unit(benchmark::kMicrosecond);

static void BM_scaled_copy_full_screen(benchmark::State &state) {
    scaled_copy(state, DESKTOP_W, DESKTOP_H);
}
BENCHMARK(BM_scaled_copy_full_screen)->Unit(benchmark::kMicrosecond);

// The console table as usual, keeping each benchmark's processor time per iteration in ms.
class frame_reporter : public benchmark::ConsoleReporter {
  public:
    // Plain text, so the summary line is exactly what it says.
    frame_reporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.iterations > 0 && !run_failed(run, 0)) {
                ms_[run.run_name.function_name] =
                    run.cpu_accumulated_time * 1000.0 / static_cast<double>(run.iterations);
            }
        }
    }
    double ms(const std::string &name) const {
        auto found = ms_.find(name);
        return found == ms_.end() ? 0.0 : found->second;
    }

  private:
    std::map<std::string, double> ms_;
};

// Only the worst frames, for callgrind: frame_work is what it counts.
static void run_worst_frames(int frames, int32_t fx_picture) {
    build_worst_field(fx_picture);
    for (int i = 0; i < frames; i++) {
        restore_worst_field();
        one_frame();
    }
}

// Processor instructions of one worst frame, counted by callgrind in a run of this program
// with --worst-frames; 0 without valgrind or when the count fails.
static double worst_frame_instructions(int32_t fx_picture) {
    constexpr int FRAMES = 10;
    if (std::system("command -v valgrind >/dev/null 2>&1") != 0) {
        return 0;
    }
    std::string out = "/tmp/kpb-bench-callgrind." + std::to_string(getpid());
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + out +
                          " --toggle-collect='frame_work*' /proc/" + std::to_string(getpid()) +
                          "/exe --worst-frames " + std::to_string(FRAMES) + " " +
                          std::to_string(fx_picture) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return 0;
    }
    std::ifstream counts(out);
    std::string line;
    double total = 0;
    while (std::getline(counts, line)) {
        if (line.rfind("summary:", 0) == 0) {
            std::istringstream(line.substr(8)) >> total;
        }
    }
    std::remove(out.c_str());
    return total / FRAMES;
}

int main(int argc, char **argv) {
    load_game();
    if (argc == 4 && std::strcmp(argv[1], "--worst-frames") == 0) {
        run_worst_frames(std::atoi(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    worst_fx_picture = costliest_fx_picture();
    benchmark::Initialize(&argc, argv);
    frame_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double typical = reporter.ms("BM_typical_frame");
    double worst = reporter.ms("BM_worst_frame");
    double floor = reporter.ms("BM_copy_floor");
    double instructions = worst_frame_instructions(worst_fx_picture);
    std::printf("worst field: explosions on picture %d, the costliest to draw\n", worst_fx_picture);
    std::printf("frame work: typical %.3f ms, worst %.3f ms = %.2f%% of the 40 ms budget, %.1fx "
                "the copy floor",
                typical, worst, 100.0 * worst / FRAME_BUDGET_MS, floor > 0 ? worst / floor : 0.0);
    if (instructions > 0) {
        std::printf(", worst %.2f M instructions (callgrind)", instructions / 1e6);
    }
    std::printf("\n");
    const double window = reporter.ms("BM_scaled_copy_window");
    const double full = reporter.ms("BM_scaled_copy_full_screen");
    std::printf("copy at 2x into 32-bit pixels: window %.3f ms, full screen %.3f ms = %.2fx\n",
                window, full, window > 0 ? full / window : 0.0);
    return 0;
}
