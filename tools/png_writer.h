// SPDX-License-Identifier: MIT
#pragma once
// The PNG writer of the desktop icons: 8-bit RGBA through libpng, at its strongest
// compression, with no dates or text, so the same pixels always give the same bytes. Allegro 4
// writes only BMP, PCX and TGA.

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int RGBA_BYTES = 4;

// The whole file for a w x h picture given as rows of RGBA bytes, top row first; empty when
// libpng refuses it.
std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba);

// An 8-bit bitmap through its palette (6 bits a channel), TRANSPARENT fully see-through.
std::vector<uint8_t> rgba_of(const BITMAP *picture, const RGB *pal);

// False when the file cannot be written, or when there are no bytes to write.
bool write_png(const std::string &path, const std::vector<uint8_t> &bytes);
