// SPDX-License-Identifier: MIT
#pragma once
// Writes an Allegro datafile of 8-bit bitmaps: no names, no dates, objects in the given
// order, so the same pictures always give the same bytes.

#include <allegro.h>

#include <string>
#include <vector>

bool write_bitmap_datafile(const std::string &path, const std::vector<const BITMAP *> &objects);
