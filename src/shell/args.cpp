// SPDX-License-Identifier: MIT
// Arguments: --help, --version, and the refusal of anything else.
#include "shell/args.h"

#include "input/key_list.h"
#include "platform/display.h"
#include "platform/process.h"
#include "shell/round.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Answers the command line before the game starts. handle_arguments sorts the arguments into three
// outcomes: play on, print an answer, or refuse with one line on err. The help text is assembled
// from fixed pieces with the key list and the working folder printed between them, and both
// answers end in finish_output, whose status becomes the return value. Text from outside, the
// folder's name or a refused argument, goes through shown_safely before it is printed.
constexpr const char *HELP_BEFORE_FOLDER =
    "Usage: kill-plovek-bug [--mode-switch | --help | --version]\n"
    "\n"
    "Kill Plovek Bug is a mouse-aim shooting game in a 640x480 screen of 256 colours. Bugs\n"
    "crawl onto a wooden table, wander, turn towards you and bite. Shoot them down before\n"
    "they reach you, reload when the magazine is empty, and climb the levels. Losing your\n"
    "twenty hearts starts the next round; Escape ends the run and prints your best result.\n"
    "\n"
    "Controls:\n";

// Between the controls, printed from the key list, and the folder.
constexpr const char *HELP_FILES =
    "\n"
    "Files: the game reads its ten files, logo.pcx, back.pcx, target.dat, enemy.dat,\n"
    "disp.dat, fx.dat, reload.wav, fire.wav, dead.wav and fall.wav, from the folder it is\n"
    "started in:\n";

constexpr const char *HELP_AFTER_FOLDER =
    "\n"
    "Starting: the installed launcher kill-plovek-bug starts the game in the folder that\n"
    "holds its ten files; in the source tree, make play builds the game and starts it in\n"
    "data/.\n"
    "\n"
    "Full screen: the game fills the desktop without changing its video mode, the picture\n"
    "at the largest whole scale that fits, in the middle, black around it.\n"
    "\n"
    "Options:\n"
    "  --mode-switch  full screen by switching the screen's video mode to 640x480, as\n"
    "                 older games did (put back however the game ends)\n"
    "  --help         print this text and exit\n"
    "  --version      print the version line and exit\n";

static bool is(const char *argument, const char *option) {
    return std::strcmp(argument, option) == 0;
}

// Doubling the backslash keeps the result unambiguous: a real escape byte 0x1B becomes \x1b, while
// those four characters typed literally come out as \\x1b.
std::string shown_safely(const char *text) {
    constexpr char HEX[] = "0123456789abcdef";
    std::string shown;
    for (const char *p = text; *p != '\0'; p++) {
        // Plain char may be signed; without the cast a byte from 0x80 up could be negative and
        // index outside HEX.
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= ' ' && byte <= '~') {
            shown += static_cast<char>(byte);
        } else {
            shown += "\\x";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 0xF];
        }
    }
    return shown;
}

// The working directory, as the files are opened by their bare names.
static std::string folder_read_from() {
    std::string folder;
    if (!name_working_folder(folder)) {
        return "(one that cannot be named: " + folder + ")";
    }
    const std::string shown = shown_safely(folder.c_str());
    // The root folder is already "/" and stays so; "/games/data" becomes "/games/data/".
    return shown.back() == '/' ? shown : shown + "/";
}

// Room for the longest input's name and a gap of at least two spaces.
constexpr int HELP_INPUT_WIDTH = 28;

static void print_help(std::FILE *out) {
    std::fputs(HELP_BEFORE_FOLDER, out);
    for (const control_line &line : CONTROL_LINES) {
        // The star takes the width from HELP_INPUT_WIDTH: a ten-character name is followed by 18
        // spaces. A longer name would not be cut but would push its description right.
        std::fprintf(out, "  %-*s%s\n", HELP_INPUT_WIDTH, line.input, line.does);
    }
    std::fputs(HELP_FILES, out);
    std::fprintf(out, "  %s\n", folder_read_from().c_str());
    std::fputs(HELP_AFTER_FOLDER, out);
}

// The reason is that of the write that failed, whether in the flush or before it.
int finish_output(std::FILE *out, std::FILE *err) {
    // The stream's error mark outlasts the write that set it, so a final flush that succeeds does
    // not hide an earlier loss.
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        const char *reason = errno != 0 ? std::strerror(errno) : "cannot be written";
        std::fprintf(err, "kill-plovek-bug: standard output: %s\n", reason);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

int handle_arguments(int argc, const char *const *argv, std::FILE *out, std::FILE *err) {
    if (argc <= 1) {
        return PLAY_ON;
    }
    const char *first = argv[1];
    // Must come before the answers below: --mode-switch also counts as known, and alone it would
    // otherwise print the version line.
    if (is(first, "--mode-switch") && argc == 2) {
        mode_switch_asked = 1;
        return PLAY_ON;
    }
    const bool known = is(first, "--help") || is(first, "--version") || is(first, "--mode-switch");
    if (known && argc == 2) {
        if (is(first, "--help")) {
            print_help(out);
        } else {
            std::fputs(VERSION_LINE, out);
        }
        return finish_output(out, err);
    }
    // Only one option at a time: after a known one, the next is the one refused.
    const char *refused = known ? argv[2] : first;
    // Both "--help extra" and "extra --help" name "extra". A known first option gets here only
    // with argc of at least 3, so argv[2] exists.
    std::fprintf(err, "kill-plovek-bug: unknown argument '%s' (try --help)\n",
                 shown_safely(refused).c_str());
    return EXIT_BAD_ARGUMENT;
}
