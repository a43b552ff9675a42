// SPDX-License-Identifier: MIT
#pragma once
// Start: the program's start-up, from main() to the first round. Every asset file is checked
// before the library starts, so a missing file is reported on a plain console; then the mode
// guard (platform/mode_guard.h), the library and each of its parts (screen, timer, input,
// sound), each checked where it starts; then the logo, where F11 already switches the display,
// and the loads. A part that cannot start ends the game with one line naming it and status 1,
// the display given back; only the sound may fail, and play goes on in silence. How each part
// meets the system is the platform layer's (src/platform). No globals of its own.

// How the library meets the world: the game's screen, timer, input and sound, or memory only
// (SYSTEM_NONE, a silent sound driver, the logo loaded but not shown) for tests in a child
// process that run the real start-up without a display.
enum class start_with { display, no_display };

// Called once, by main() and by the tests of damaged files. best_score cleared, /proc found
// mounted, the files checked, the library and its parts started, the logo, then every module's
// load; a quit request during the logo skips the loads.
void start_up(start_with mode);
// On the title screen, the presses that act there: F11 switches the display, M mutes or
// unmutes; the others are let go. Called by the logo's wait on every pass, after poll_input.
void act_on_title_presses();
