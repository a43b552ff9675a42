// Benchmarks: the cost of one frame's update and composition with a busy field, against the
// 40 ms a frame has. Runs on memory bitmaps, without a display (the retrace wait and the copy
// to the screen are the library's and not measured here).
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
#include <cstdlib>
#include <unistd.h>

static void load_game() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    if (chdir(KPB_DATA_DIR) != 0) {
        std::exit(1);
    }
    page[0] = create_bitmap(640, 480);
    page[1] = create_bitmap(640, 480);
    load_assets();
}

// A late-game field: `bugs` bugs at every depth, six shots in flight, twenty explosions.
static void fill_field(int bugs) {
    std::srand(1);
    begin_round();
    player.level = bugs;
    for (int i = 0; i < bugs; i++) {
        add_enemy();
        enemy[i].z = i % 17 - 6;
    }
    for (int i = 0; i < 6; i++) {
        add_weapon();
        weapon[i].z = -7 + 3 * i;
    }
    for (int i = 0; i < 20; i++) {
        add_fx(FX_KIND_EXPLOSION, 30 * i, 200);
    }
}

static void BM_compose_frame(benchmark::State &state) {
    fill_field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        compose_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_compose_frame)->Arg(0)->Arg(3)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_frame_update(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        fill_field(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        processing_move();
        check_control();
    }
}
BENCHMARK(BM_frame_update)->Arg(3)->Arg(100)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    load_game();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
