// SPDX-License-Identifier: MIT
#include "support/stream_text.h"

// Rewinds first, so the text starts at byte 0 wherever writing stopped; c is an int to keep EOF
// apart from the byte 0xFF.
std::string read_and_close(std::FILE *f) {
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) {
        s += static_cast<char>(c);
    }
    std::fclose(f);
    return s;
}
