// SPDX-License-Identifier: MIT
#pragma once
// Test support: art with known pixels. A data file in memory of solid-colour bitmaps swapped
// into one of the game's handles, the box a colour covers on the composed frame, and bugs
// put by hand into the table.

#include "play/enemy.h"

#include <allegro.h>

#include <cstdint>
#include <vector>

struct solid_object {
    int w, h;
    int colour;
};

// A DATAFILE array of solid bitmaps ended by DAT_END, the same shape load_datafile gives.
class solid_datafile {
  public:
    explicit solid_datafile(const std::vector<solid_object> &objects);
    ~solid_datafile();
    solid_datafile(const solid_datafile &) = delete;
    solid_datafile &operator=(const solid_datafile &) = delete;

    DATAFILE *get() {
        return entries_.data();
    }
    BITMAP *bitmap(int index) {
        return static_cast<BITMAP *>(entries_[index].dat);
    }

  private:
    std::vector<DATAFILE> entries_;
};

// A stand-in for "disp.dat": the four pictures the game draws as given, and small ones in the
// places that are never drawn.
struct display_art {
    solid_object mark, ammo, empty, heart;
};
std::vector<solid_object> display_objects(const display_art &art);

// Puts `value` into `slot` for the object's life and gives the old value back after.
template <typename T> class swapped {
  public:
    swapped(T &slot, T value) : slot_(slot), saved_(slot) {
        slot_ = value;
    }
    ~swapped() {
        slot_ = saved_;
    }
    swapped(const swapped &) = delete;
    swapped &operator=(const swapped &) = delete;

  private:
    T &slot_;
    T saved_;
};

// Other art in one of the game's data-file handles for the object's life, with the module's
// fast copies made from it (`convert`, the module's convert_…_img); then the game's own art
// and its copies again.
class swapped_art {
  public:
    swapped_art(DATAFILE *&slot, DATAFILE *art, void (*convert)())
        : slot_(slot), saved_(slot), convert_(convert) {
        slot_ = art;
        convert_();
    }
    ~swapped_art() {
        slot_ = saved_;
        convert_();
    }
    swapped_art(const swapped_art &) = delete;
    swapped_art &operator=(const swapped_art &) = delete;

  private:
    DATAFILE *&slot_;
    DATAFILE *saved_;
    void (*convert_)();
};

// A plain 640x480 background in one colour, 0 unless given, so that a composed frame holds
// only what the game drew on it.
class blank_background {
  public:
    explicit blank_background(int colour = 0);
    ~blank_background();
    blank_background(const blank_background &) = delete;
    blank_background &operator=(const blank_background &) = delete;

  private:
    BITMAP *blank_;
    BITMAP *saved_;
};

// Bounding box of the pixels of one colour on page[0], corners included.
struct colour_box {
    bool found;
    int left, top, right, bottom;
    int width() const {
        return right - left + 1;
    }
    int height() const {
        return bottom - top + 1;
    }
};
colour_box find_colour(int colour);
// Pixels of page[0] not of colour 0.
int painted_pixels();
// Left ends of the runs of `colour` along row y of page[0].
std::vector<int> run_starts(int y, int colour);

// Neither wandering mode, and its attack time never comes: the bug stays where it is put,
// only its animation steps on.
constexpr int32_t NO_WANDER = 3;
constexpr int32_t NEVER = 1000000;

// A live bug with 1 hit point appended to the table, kept in place by its update.
tag_enemy &park_bug(int32_t x, int32_t y, int32_t z);
// A bug in its approach at depth -6: its next update brings it to -7 and it bites.
tag_enemy &biting_bug(int32_t x, int32_t y);
