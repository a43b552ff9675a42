// SPDX-License-Identifier: MIT
// Benchmarks: one frame's own work (the update, the controls, the composition into page[0])
// against the 40 ms a frame has, and against the floor of copying two whole frames. Runs on
// memory bitmaps, without a display: the retrace wait and the copy to the screen are the
// library's and not measured here. The last line sums it up.
#include "assets/assets.h"
#include "input/control.h"
#include "play/enemy.h"
#include "play/fx.h"
#include "play/player.h"
#include "play/weapon.h"
#include "shell/round.h"
#include "shell/screen.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The tables full: 100 bugs at depth -6 (drawn largest) covering the field, six shots among
// them, 100 explosions on their largest picture, a full magazine, 20 hearts and both bars
// past the edge of the field. Every frame starts from the same field.
static tag_enemy worst_enemy[MAX_ENEMY];
static tag_weapon worst_weapon[MAX_WEAPON];
static tag_fx worst_fx[FX_RECORDS];
static tag_player worst_player;

static void park(tag_enemy &bug, int32_t x, int32_t y, int32_t z) {
    constexpr int32_t STAND_STILL = 3;
    constexpr int32_t NEVER = 1000000;
    bug = tag_enemy{};
    bug.x = bug.x_p = x;
    bug.y = bug.y_p = y;
    bug.z = bug.z_p = z;
    bug.num = BUG_SET;
    bug.hp = 1;
    bug.type_ex = STAND_STILL;
    bug.action = ROW_FRONT;
    bug.attack_time = NEVER;
}

// The explosion picture that costs most to draw: the one with the most opaque pixels.
static int32_t largest_fx_picture() {
    int32_t best = 1;
    int best_count = -1;
    for (int32_t k = 1; k <= FX_LAST_PICTURE; k++) {
        BITMAP *picture = object_bitmap(fx_img, k);
        int count = 0;
        for (int y = 0; y < picture->h; y++) {
            for (int x = 0; x < picture->w; x++) {
                count += getpixel(picture, x, y) != 0 ? 1 : 0;
            }
        }
        if (count > best_count) {
            best = k;
            best_count = count;
        }
    }
    return best;
}

static void build_worst_field() {
    constexpr int GRID = 10;
    std::srand(1);
    begin_round();
    player.level = MAX_ENEMY - BASE_ENEMY_CAP;
    player.score = player.level + LEVEL_UP_MARGIN;
    for (int i = 0; i < MAX_ENEMY; i++) {
        park(enemy[i], 10 + 62 * (i % GRID), 10 + 44 * (i / GRID), -6);
    }
    cnt_enemy = MAX_ENEMY;
    for (int i = 0; i < 6; i++) {
        player.x = 60 + 100 * i;
        player.y = 100 + 40 * i;
        add_weapon();
        weapon[i].z = -7 + 3 * i;
    }
    int32_t picture = largest_fx_picture();
    for (int i = 0; i < MAX_FX; i++) {
        add_fx(FX_KIND_EXPLOSION, (i % GRID) * 60 - 40, (i / GRID) * 45 - 40);
        fx[i].num = picture - 1; // the update steps it on to the chosen picture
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
    cnt_weapon = 6;
    cnt_fx = MAX_FX;
    Exit_flag = ROUND_GOES_ON;
    mouse_x = 330;
    mouse_y = 250;
    mouse_b = 0;
    mouse_p = 0;
    std::srand(1);
}

static void BM_worst_frame(benchmark::State &state) {
    build_worst_field();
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

// The console table as usual, keeping each benchmark's processor time per iteration in ms.
class frame_reporter : public benchmark::ConsoleReporter {
  public:
    // Plain text, so the summary line is exactly what it says.
    frame_reporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.iterations > 0 && !run.error_occurred) {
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

int main(int argc, char **argv) {
    load_game();
    benchmark::Initialize(&argc, argv);
    frame_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double typical = reporter.ms("BM_typical_frame");
    double worst = reporter.ms("BM_worst_frame");
    double floor = reporter.ms("BM_copy_floor");
    std::printf("frame work: typical %.3f ms, worst %.3f ms = %.2f%% of the 40 ms budget, %.1fx "
                "the copy floor\n",
                typical, worst, 100.0 * worst / FRAME_BUDGET_MS, floor > 0 ? worst / floor : 0.0);
    return 0;
}
