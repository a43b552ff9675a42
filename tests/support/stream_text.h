// SPDX-License-Identifier: MIT
#pragma once
// Test support: what was written to a stream a test handed the game (a tmpfile() standing for
// stdout or stderr).

#include <cstdio>
#include <string>

// The stream's whole text from its start; the stream is closed.
std::string read_and_close(std::FILE *f);
