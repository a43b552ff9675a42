// SPDX-License-Identifier: MIT
// The key list against what tells the player of it and what the game does: --help, the man
// page's CONTROLS and the README's Controls name the same inputs in the same order, and the
// keys the controls act on, tried one scancode at a time, are exactly the keys listed.
#include "input/control.h"
#include "input/key_list.h"
#include "input/presses.h"
#include "play/player.h"
#include "shell/args.h"
#include "support/allegro_env.h"
#include "support/stream_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using names = std::vector<std::string>;

std::string lower(std::string text) {
    for (char &c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

names lines_of(const std::string &path) {
    std::ifstream in(path);
    names lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

names listed() {
    names inputs;
    for (const control_line &line : CONTROL_LINES) {
        inputs.push_back(lower(line.input));
    }
    return inputs;
}

// The first column of the table under "## Controls", below its header and rule.
names readme_inputs() {
    const names lines = lines_of(KPB_SOURCE_DIR "/README.md");
    names inputs;
    bool in_section = false;
    int table_line = 0;
    for (const std::string &line : lines) {
        if (line.rfind("## ", 0) == 0) {
            in_section = line == "## Controls";
            continue;
        }
        if (!in_section || line.rfind("|", 0) != 0) {
            continue;
        }
        if (++table_line > 2) {
            inputs.push_back(lower(trimmed(line.substr(1, line.find('|', 1) - 1))));
        }
    }
    return inputs;
}

// A line of troff as it reads: ".BR Enter \" or \" Space" is "Enter or Space", the font
// macro's arguments set side by side, a quoted one as it stands.
std::string troff_text(const std::string &line) {
    if (line.empty() || line[0] != '.') {
        return line;
    }
    std::string text;
    bool quoted = false;
    for (std::size_t i = line.find(' '); i != std::string::npos && i < line.size(); i++) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (quoted || line[i] != ' ') {
            text += line[i];
        }
    }
    return text;
}

// The tag line after each .TP in the man page's CONTROLS.
names man_page_inputs() {
    const names lines = lines_of(KPB_SOURCE_DIR "/dist/kill-plovek-bug.6");
    names inputs;
    bool in_section = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i++) {
        if (lines[i].rfind(".SH ", 0) == 0) {
            in_section = lines[i] == ".SH CONTROLS";
        } else if (in_section && lines[i] == ".TP") {
            inputs.push_back(lower(troff_text(lines[i + 1])));
        }
    }
    return inputs;
}

// The lines under "Controls:" in --help, each the input, a gap of two spaces or more, and
// what it does.
names help_inputs() {
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    const char *argv[] = {"kill-plovek-bug", "--help"};
    EXPECT_EQ(handle_arguments(2, argv, out, err), 0);
    read_and_close(err);
    std::istringstream help(read_and_close(out));
    names inputs;
    bool in_controls = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "Controls:") {
            in_controls = true;
        } else if (line.empty()) {
            in_controls = false;
        } else if (in_controls) {
            inputs.push_back(lower(trimmed(line.substr(0, line.find("  ", 2)))));
        }
    }
    return inputs;
}

TEST(KeyList, HelpTheManPageAndTheReadmeNameTheListedInputsInOrder) {
    EXPECT_EQ(help_inputs(), listed());
    EXPECT_EQ(man_page_inputs(), listed());
    EXPECT_EQ(readme_inputs(), listed());
}

std::set<int> listed_keys() {
    std::set<int> keys;
    for (const control_line &line : CONTROL_LINES) {
        for (int scancode : line.keys) {
            if (scancode != 0) {
                keys.insert(scancode);
            }
        }
    }
    return keys;
}

void forget_requests() {
    take_pause_request();
    take_display_request();
    take_mute_request();
    forget_presses();
}

// One frame's controls in play with the key held and just pressed (Alt held before it, when
// asked): whether anything came of it.
bool acts_in_play(int scancode, bool alt) {
    reset_game();
    forget_requests();
    if (alt) {
        key[KEY_ALT] = 1;
        note_key_event(KEY_ALT);
    }
    key[scancode] = 1;
    note_key_event(scancode);
    check_control();
    const bool acted = Exit_flag != ROUND_GOES_ON || take_pause_request() ||
                       take_display_request() || take_mute_request() || results_held != 0 ||
                       player.target_status != 0;
    release_all_keys();
    forget_requests();
    results_held = 0;
    return acted;
}

bool acts_on_the_title(int scancode) {
    release_all_keys();
    key[scancode] = 1;
    const bool acted = title_key_held();
    release_all_keys();
    return acted;
}

TEST(KeyList, ListsExactlyTheKeysTheControlsActOn) {
    std::set<int> acting;
    for (int scancode = 1; scancode < KEY_MAX; scancode++) {
        if (acts_in_play(scancode, false) || acts_in_play(scancode, true) ||
            acts_on_the_title(scancode)) {
            acting.insert(scancode);
        }
    }
    EXPECT_EQ(acting, listed_keys()) << "scancodes, as allegro.h numbers its KEY_* names";
    reset_game();
}

} // namespace
