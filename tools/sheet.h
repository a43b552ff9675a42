// SPDX-License-Identifier: MIT
#pragma once
// Review pictures for the artist: the data files read back as the game reads them and drawn
// over the play field, so each sprite is judged where it will be seen.

#include <string>

// Writes sheet_scene.pcx (a made-up frame of play) and sheet_zoom.pcx (every sprite, twice
// its size) into `sheet_dir`, from the asset files in `data_dir`. False when a file is unfit.
bool write_sheets(const std::string &data_dir, const std::string &sheet_dir);
