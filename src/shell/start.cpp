// SPDX-License-Identifier: MIT
// Start: the start-up, its checks, and the logo.
#include "shell/start.h"

#include "assets/assets.h"
#include "input/control.h"
#include "input/sound.h"
#include "play/player.h"
#include "shell/memory_lock.h"
#include "shell/quit.h"
#include "shell/round.h"
#include "shell/screen.h"

#include <X11/Xlib.h>
#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// The library's timer counts 1193 ticks a millisecond; one frame is 40 ms, 25 a second.
constexpr int FRAME_MS = 40;
constexpr long TIMER_TICKS_PER_MS = 1193;
constexpr long FRAME_TICKS = FRAME_MS * TIMER_TICKS_PER_MS;
// The first tick comes after one frame; this long without one, the timer's thread never ran.
constexpr auto FIRST_TICK_LIMIT = std::chrono::seconds(2);
// Room for the libraries, their threads and the game's tables and pictures, with a margin: the
// game runs in about 43 MiB. Below that the library's threads fail, or its loaders return
// nothing, as if a file were unfit, or it crashes inside the display's code.
constexpr rlim_t ADDRESS_SPACE_NEEDED = rlim_t{64} << 20;
constexpr int LOGO_FADE_OUT_SPEED = 30;
constexpr int LOGO_FADE_SPEED = 4;

void open_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number: this one, as the ones below are open.
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        }
    }
}

void sync_timer() {
    timer_flag = 1;
    wake_tick_waiter();
}

// Never called: its address ends the callback's code.
void sync_timer_end() {}

static void lock_timer() {
    auto start = reinterpret_cast<std::intptr_t>(&sync_timer);
    auto end = reinterpret_cast<std::intptr_t>(&sync_timer_end);
    lock_memory(reinterpret_cast<const void *>(start), end - start);
    lock_memory(&timer_flag, sizeof timer_flag);
}

// No allocation here: it is what ran out.
[[noreturn]] static void out_of_memory() {
    allegro_exit();
    std::fputs("kill-plovek-bug: memory: ran out\n", stderr);
    std::exit(EXIT_FAILURE);
}

// The library leaves its reason empty when it finds neither a display nor a console, and when
// it cannot start one of its threads (too many processes, too little address space). Whether a
// thread can start now tells the two apart.
static std::string library_reason(const std::string &otherwise) {
    if (allegro_error[0] != '\0') {
        return allegro_error;
    }
    pthread_t probe;
    int error = pthread_create(
        &probe, nullptr, [](void *) -> void * { return nullptr; }, nullptr);
    if (error != 0) {
        return std::string("cannot start a thread: ") + std::strerror(error);
    }
    pthread_join(probe, nullptr);
    return otherwise;
}

// Told apart from a display that is there but could not be reached for lack of room.
static std::string start_fault() {
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return "no display or console to run on";
    }
    XCloseDisplay(display);
    return "out of threads or memory";
}

// Memory that runs out cannot be reported reliably from inside the library, so a limit too low
// for the game is refused before it starts.
static void require_address_space() {
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur < ADDRESS_SPACE_NEEDED) {
            fail_start("memory", std::to_string(limit.rlim_cur >> 20) +
                                     " MiB of address space allowed, the game needs " +
                                     std::to_string(ADDRESS_SPACE_NEEDED >> 20));
        }
    }
}

// A part that started anyway may leave a reason behind; only a fresh one names a failure.
static void forget_reason() {
    allegro_error[0] = '\0';
}

static void make_pages() {
    page[0] = create_bitmap(FIELD_W, FIELD_H);
    page[1] = create_bitmap(FIELD_W, FIELD_H);
    if (page[0] == nullptr || page[1] == nullptr) {
        out_of_memory();
    }
}

// The library crashes in set_gfx_mode when its own start failed, so that is checked first.
static void set_video() {
    forget_reason();
    if (allegro_init() != 0) {
        fail_start("graphics library", library_reason(start_fault()));
    }
    forget_reason();
    if (set_gfx_mode(GFX_AUTODETECT, FIELD_W, FIELD_H, 0, 0) != 0) {
        fail_start("640x480 graphics mode", library_reason("not offered by the display"));
    }
    make_pages();
    init_display();
}

// The library's timer thread may fail to start without a word (too many processes, too
// little address space): then no tick ever comes, and the frame's wait never ends. The first
// tick is waited for on the system's clock instead.
static void start_timer() {
    forget_reason();
    if (install_timer() != 0 || install_int_ex(sync_timer, FRAME_TICKS) != 0) {
        fail_start("timer", library_reason("cannot be installed"));
    }
    auto limit = std::chrono::steady_clock::now() + FIRST_TICK_LIMIT;
    while (timer_flag == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            fail_start("timer", "its thread never ticked");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

static void start_input() {
    forget_reason();
    install_control();
    if (keyboard_driver == nullptr) {
        fail_start("keyboard", library_reason("cannot be installed"));
    }
    if (mouse_driver == nullptr) {
        fail_start("mouse", library_reason("cannot be installed"));
    }
}

// The sound device, set in the program (the game has no configuration file of its own). The
// library's ALSA driver writes one fragment at a time from its background thread, which runs
// every 10 ms and also reads the X input: a fragment must hold more than 10 ms, and the
// fragments queued ahead are both the delay from a frame to its sound and what covers a late
// turn of that thread. Four of 11.6 ms put a sound on the sound server's sink in about 45 ms;
// three came in 32 ms but broke up whenever the machine was busy. The mixer runs at our
// sounds' own 22.05 kHz: they always play at their own pitch, so it copies them sample for
// sample (plain 16-bit mixing, no interpolation), and the sound server converts the rate.
// Sixteen voices: a burst of shots, reloads, kills and bites all at once fit.
constexpr const char *SOUND_SETTINGS = "[sound]\n"
                                       "sound_freq = 22050\n"
                                       "alsa_fragsize = 256\n"
                                       "alsa_numfrags = 4\n"
                                       "quality = 1\n"
                                       "digi_voices = 16\n";
// Each voice at the full level of its sample (the library halves it by default): the sounds
// keep their headroom in the files, so two at once never clip.
constexpr int VOLUME_PER_VOICE = 0;

// ALSA's own error handler, as the library's sound driver calls it. The ALSA library is
// reached by name, only if it is already loaded: the game needs no ALSA of its own.
using alsa_error_handler = void (*)(const char *, int, const char *, int, const char *, ...);
using alsa_set_handler = int (*)(alsa_error_handler);

static void alsa_says_nothing(const char *, int, const char *, int, const char *, ...) {}

// ALSA writes its complaints (no card, no such device, no server) straight to stderr; the
// game says what matters in its own line instead.
static void quiet_alsa() {
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) {
        return;
    }
    auto set_handler = reinterpret_cast<alsa_set_handler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) {
        set_handler(alsa_says_nothing);
    }
    dlclose(alsa);
}

// No sound card is no reason to stop: the silent driver keeps play_sample harmless.
static void start_sound(int driver) {
    if (driver != DIGI_NONE) {
        quiet_alsa();
        override_config_data(SOUND_SETTINGS, static_cast<int>(std::strlen(SOUND_SETTINGS)));
        set_volume_per_voice(VOLUME_PER_VOICE);
    }
    if (install_sound(driver, MIDI_NONE, "") != 0 ||
        (driver != DIGI_NONE && (digi_driver == nullptr || digi_driver->id == DIGI_NONE))) {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
        if (driver != DIGI_NONE) {
            std::fputs("kill-plovek-bug: no sound device; playing without sound\n", stderr);
        }
    }
}

static void start_library(start_with mode) {
    if (mode == start_with::no_display) {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
            fail_start("graphics library", library_reason("cannot start"));
        }
        set_color_depth(GAME_COLOUR_DEPTH);
        make_pages();
        start_sound(DIGI_NONE);
        return;
    }
    set_video();
    install_quit();
    start_timer();
    start_input();
    start_sound(DIGI_AUTODETECT);
    take_signals();
}

// Escape is no way out of the logo, but a close or a signal is.
static void wait_for_enter_or_space() {
    while (!key[KEY_ENTER] && !key[KEY_SPACE] && quit_request == 0) {
        rest(1);
        answer_signals();
        poll_input();
        check_title_control();
        if (take_mute_request()) {
            toggle_mute();
            mark_title_muted(sound_muted != 0);
        }
    }
}

static void show_logo() {
    set_palette(pal);
    fade_out(LOGO_FADE_OUT_SPEED);
    blit(page[0], screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
    fade_in(pal, LOGO_FADE_SPEED);
    wait_for_enter_or_space();
    // A quit request leaves at once: the slow fade would only hold it up.
    if (quit_request == 0) {
        fade_out(LOGO_FADE_SPEED);
    }
    clear_bitmap(page[0]);
    blit(page[0], screen, 0, 0, 0, 0, FIELD_W, FIELD_H);
}

// The logo's bitmap stays on as the off-screen frame, cleared. A quit request that came during
// start-up skips the logo.
static void logo(start_with mode) {
    BITMAP *picture = load_asset_picture(LOGO_FILE, pal);
    require_asset(LOGO_FILE, picture_fault(picture));
    destroy_bitmap(page[0]);
    page[0] = picture;
    if (mode == start_with::display && quit_request == 0) {
        show_logo();
    }
    clear_bitmap(page[0]);
}

void start_up(start_with mode) {
    std::set_new_handler(out_of_memory);
    player.best_score = 0;
    // Checked before the screen changes, so a missing file is reported on a plain console.
    require_asset_files();
    require_address_space();
    lock_timer();
    start_library(mode);
    logo(mode);
    if (quit_request == 0) {
        load_assets();
    }
}
