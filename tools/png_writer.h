// SPDX-License-Identifier: MIT
#pragma once
// A small PNG writer for the desktop icon: 8-bit RGBA, no compression (deflate's stored
// blocks), no dates or text, so the same pixels always give the same bytes. Allegro 4 writes
// only BMP, PCX and TGA, and this keeps the generator free of another library.

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int RGBA_BYTES = 4;

// The whole file for a w x h picture given as rows of RGBA bytes, top row first.
std::vector<uint8_t> png_bytes(int w, int h, const std::vector<uint8_t> &rgba);

// An 8-bit bitmap through its palette (6 bits a channel), TRANSPARENT fully see-through.
std::vector<uint8_t> rgba_of(const BITMAP *picture, const RGB *pal);

bool write_png(const std::string &path, const std::vector<uint8_t> &bytes);
