// SPDX-License-Identifier: MIT
// The ten asset files as the game reads them from data/: sizes, object order, transparency,
// aiming points, shared palette, sounds, and that the generator makes the same bytes every run.

#include "assets/asset_table.h"
#include "assets/field.h"
#include "support/allegro_env.h"
#include "support/scratch.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Loads the game's assets with Allegro and checks them in GoogleTest, then runs the generator and
// compares its output byte for byte with the data folder. Loaded objects go straight into owning
// pointers whose deleters match their loaders, so a failed assertion that leaves a test early
// still frees them. Small helpers turn pictures into numbers: bounding boxes, mirror symmetry,
// differing pixels, colour distances. Value lists feed the parameterised tests, one run per row.
// Bitmaps taken from a datafile are only borrowed, so the owning datafile must stay in scope while
// they are used.
struct DatafileDeleter {
    void operator()(DATAFILE *file) const {
        unload_datafile(file);
    }
};
struct BitmapDeleter {
    void operator()(BITMAP *bmp) const {
        destroy_bitmap(bmp);
    }
};
struct SampleDeleter {
    void operator()(SAMPLE *sample) const {
        destroy_sample(sample);
    }
};
using Datafile = std::unique_ptr<DATAFILE, DatafileDeleter>;
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;
using Sample = std::unique_ptr<SAMPLE, SampleDeleter>;

std::string in_data(const char *name) {
    return data_dir() + "/" + name;
}

// The pointer is null when loading fails, so callers assert on it before they touch an object.
Datafile load_objects(const char *name) {
    return Datafile(load_datafile(in_data(name).c_str()));
}

// Counts entries up to the DAT_END terminator that Allegro puts after the last object. The array
// must not be null, because the first entry is read at once.
int object_count(const DATAFILE *file) {
    int n = 0;
    while (file[n].type != DAT_END) {
        n++;
    }
    return n;
}

// Borrows the bitmap: it dies with the datafile. Neither the index nor the object's type is
// checked here, and the cast is only right for a bitmap object.
BITMAP *sprite(const Datafile &file, int index) {
    return static_cast<BITMAP *>(file.get()[index].dat);
}

// Fills pal as well as returning the picture, so pal needs room for all PAL_SIZE entries. Some
// tests want only the palette and let the bitmap go at the end of the statement.
Bitmap load_picture(const char *name, RGB *pal) {
    return Bitmap(load_pcx(in_data(name).c_str(), pal));
}

struct Box {
    int left, top, right, bottom; // of the drawn pixels, inclusive; left > right when none
};

Box drawn_box(BITMAP *bmp) {
    // Starts inside out, so the first drawn pixel sets all four sides: in a 10 by 10 picture with
    // only (3, 5) drawn, {10, 10, -1, -1} becomes {3, 5, 3, 5}. With nothing drawn the start
    // values stay, and right - left + 1 gives -10, which fails the minimum sizes tested below.
    Box box{bmp->w, bmp->h, -1, -1};
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            if (getpixel(bmp, x, y) != 0) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

// Colour index at (x, y); outside the picture counts as transparent.
int pixel_or_clear(BITMAP *bmp, int x, int y) {
    // Allegro's getpixel returns -1 outside a bitmap, which would never equal the clear colour 0.
    // The bounds test lets a clear pixel match a mirror position that lies beyond the edge.
    const bool inside = x >= 0 && y >= 0 && x < bmp->w && y < bmp->h;
    return inside ? getpixel(bmp, x, y) : 0;
}

// Empty when the picture is its own mirror image about both axes through (cx, cy),
// otherwise the first pixel that breaks it.
std::string asymmetry(BITMAP *bmp, int cx, int cy) {
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            const int c = getpixel(bmp, x, y);
            // The mirror of x about cx is 2 * cx - x: with cx = 15, column 10 pairs with column 20
            // and column 15 with itself. A drawn pixel whose mirror falls outside the picture also
            // counts as a break, so the centre need not be the middle of the bitmap.
            if (c != pixel_or_clear(bmp, 2 * cx - x, y) ||
                c != pixel_or_clear(bmp, x, 2 * cy - y)) {
                std::ostringstream where;
                where << "pixel (" << x << ", " << y << ") has no mirror image";
                return where.str();
            }
        }
    }
    return "";
}

int luminance(const RGB &c) {
    // The weights add up to 100, so the result stays on the scale of the components, which run
    // from 0 to 63 in an Allegro palette. The division drops the fraction.
    return (30 * c.r + 59 * c.g + 11 * c.b) / 100;
}

int distance(const RGB &a, const RGB &b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    // Straight-line distance in RGB, rounded: differences of 3, 4 and 0 give 5. Unequal colours
    // are at least 1 apart, so 0 means equal components.
    return static_cast<int>(std::lround(std::sqrt(dr * dr + dg * dg + db * db)));
}

// A file that cannot be opened gives an empty vector, not an error, so a caller that compares two
// files must also check that one is not empty.
std::vector<char> file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------------------------------
// Full-screen pictures.

class Pictures : public testing::TestWithParam<const char *> {};

TEST_P(Pictures, AreFieldSizedWithAPaletteThatStartsWithBlack) {
    PALETTE pal;
    Bitmap picture = load_picture(GetParam(), pal);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, FIELD_W);
    EXPECT_EQ(picture->h, FIELD_H);
    EXPECT_EQ(bitmap_color_depth(picture.get()), GAME_COLOUR_DEPTH);
    // The components are unsigned, so the sum is 0 only when all three are.
    EXPECT_EQ(pal[0].r + pal[0].g + pal[0].b, 0);
}

INSTANTIATE_TEST_SUITE_P(Assets, Pictures, testing::Values(LOGO_FILE, BACK_FILE));

TEST(GamePalette, DiffersFromTheLogosOwn) {
    PALETTE logo_pal;
    PALETTE back_pal;
    ASSERT_NE(load_picture(LOGO_FILE, logo_pal), nullptr);
    ASSERT_NE(load_picture(BACK_FILE, back_pal), nullptr);
    int differing = 0;
    for (int i = 0; i < PAL_SIZE; i++) {
        // The comparison adds 1 for each palette entry that differs and 0 for each that matches.
        differing += distance(logo_pal[i], back_pal[i]) > 0;
    }
    EXPECT_GT(differing, 0);
}

// The bars are drawn over the top rows of the field; each pair must read as a face with a
// darker lower edge, the two bars must not look alike, and both must stand out.
TEST(GamePalette, BarColoursAreDistinctPairsThatStandOutOnTheTopRows) {
    PALETTE pal;
    Bitmap back = load_picture(BACK_FILE, pal);
    ASSERT_NE(back, nullptr);
    long r = 0;
    long g = 0;
    long b = 0;
    const int rows = 43;
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < FIELD_W; x++) {
            // The pixel is a palette index; the sums are of the colours it stands for, since
            // averaging indices would mean nothing.
            const RGB &c = pal[getpixel(back.get(), x, y)];
            r += c.r;
            g += c.g;
            b += c.b;
        }
    }
    const long n = static_cast<long>(rows) * FIELD_W;
    // The mean of the top rows, component by component. Each mean is no larger than the largest
    // component, so it fits an unsigned char. The last member is filler that distance() ignores.
    const RGB field{static_cast<unsigned char>(r / n), static_cast<unsigned char>(g / n),
                    static_cast<unsigned char>(b / n), 0};
    const RGB &kill = pal[KILL_BAR_COLOUR];
    const RGB &kill_shade = pal[KILL_BAR_SHADE];
    const RGB &level = pal[LEVEL_BAR_COLOUR];
    const RGB &level_shade = pal[LEVEL_BAR_SHADE];
    // The margin is strict: a shade of luminance 20 needs a face of at least 26.
    EXPECT_GT(luminance(kill), luminance(kill_shade) + 5);
    EXPECT_GT(luminance(level), luminance(level_shade) + 5);
    EXPECT_GT(distance(kill, level), 20);
    // Each bar colour is compared with the average of the rows, not with every pixel under the
    // bar.
    for (const RGB *c : {&kill, &kill_shade, &level, &level_shade}) {
        EXPECT_GT(distance(*c, field), 20);
    }
}

// ---------------------------------------------------------------------------------------
// Data files: count, and every object an 8-bit bitmap in an expected size range.

struct ObjectRange {
    const char *file;
    // The total in the file, the same in each row for that file, whichever objects the row checks.
    int objects;
    int first, last; // the objects this row checks
    // Inclusive limits in pixels; an equal minimum and maximum demand an exact size.
    int min_w, max_w, min_h, max_h;
};

// GoogleTest prints a parameter with this operator, so a failure names the file and objects
// instead of showing raw bytes.
std::ostream &operator<<(std::ostream &out, const ObjectRange &r) {
    return out << r.file << " objects " << r.first << " to " << r.last;
}

class DataFiles : public testing::TestWithParam<ObjectRange> {};

TEST_P(DataFiles, HoldTheirObjectsAsEightBitBitmapsOfTheRightSize) {
    const ObjectRange &r = GetParam();
    Datafile file = load_objects(r.file);
    ASSERT_NE(file, nullptr);
    // Stops the test on a wrong count, so the loop cannot index past the end of a shorter file.
    ASSERT_EQ(object_count(file.get()), r.objects);
    for (int i = r.first; i <= r.last; i++) {
        SCOPED_TRACE(i);
        // Must come before sprite(), which casts the data to a bitmap without looking at the type.
        ASSERT_EQ(file.get()[i].type, DAT_BITMAP);
        BITMAP *bmp = sprite(file, i);
        EXPECT_EQ(bitmap_color_depth(bmp), GAME_COLOUR_DEPTH);
        EXPECT_GE(bmp->w, r.min_w);
        EXPECT_LE(bmp->w, r.max_w);
        EXPECT_GE(bmp->h, r.min_h);
        EXPECT_LE(bmp->h, r.max_h);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, DataFiles,
    testing::Values(ObjectRange{TARGET_FILE, TARGET_OBJECTS, 0, 3, 31, 100, 50, 100},
                    ObjectRange{ENEMY_FILE, ENEMY_OBJECTS, 0, 5, ENEMY_W, ENEMY_W, ENEMY_H,
                                ENEMY_H},
                    ObjectRange{DISP_FILE, DISP_OBJECTS, DISP_MARK, DISP_MARK, MARK_SIZE, MARK_SIZE,
                                MARK_SIZE, MARK_SIZE},
                    ObjectRange{DISP_FILE, DISP_OBJECTS, DISP_AMMO, DISP_AMMO, 16, 21, 30, 44},
                    // Never drawn: only their type and depth matter.
                    ObjectRange{DISP_FILE, DISP_OBJECTS, 2, 12, 1, 640, 1, 480},
                    // From (280, 200) it must stay on screen and clear of the icon row.
                    ObjectRange{DISP_FILE, DISP_OBJECTS, DISP_EMPTY, DISP_EMPTY, 80, 200, 16, 230},
                    ObjectRange{DISP_FILE, DISP_OBJECTS, DISP_HEART, DISP_HEART, 9, 12, 8, 14},
                    ObjectRange{FX_FILE, FX_OBJECTS, 0, FX_LAST_PICTURE, 140, 140, 140, 140}));

// ---------------------------------------------------------------------------------------
// Every sprite the game draws: a clear background, something drawn, in real colours.

struct Drawn {
    const char *file;
    int index;
};

std::ostream &operator<<(std::ostream &out, const Drawn &d) {
    return out << d.file << " object " << d.index;
}

// GoogleTest calls this while it registers the tests, before any of them runs, so the list is
// built from constants and loads no file.
std::vector<Drawn> drawn_sprites() {
    std::vector<Drawn> all;
    for (int i = 0; i < TARGET_OBJECTS; i++) {
        all.push_back({TARGET_FILE, i});
    }
    for (int i = 0; i < ENEMY_OBJECTS; i++) {
        all.push_back({ENEMY_FILE, i});
    }
    for (int i : {DISP_MARK, DISP_AMMO, DISP_EMPTY, DISP_HEART}) {
        all.push_back({DISP_FILE, i});
    }
    // Starts at 1: object 0 of this file has its size checked by DataFiles but is not among the
    // drawn sprites.
    for (int i = 1; i <= FX_LAST_PICTURE; i++) {
        all.push_back({FX_FILE, i});
    }
    return all;
}

class Sprites : public testing::TestWithParam<Drawn> {};

TEST_P(Sprites, HaveClearCornersAndDrawOnlyInColoursOfTheGamePalette) {
    PALETTE pal;
    // Only the palette is kept. The sprites' colour indices are looked up in the background's
    // palette.
    ASSERT_NE(load_picture(BACK_FILE, pal), nullptr);
    Datafile file = load_objects(GetParam().file);
    ASSERT_NE(file, nullptr);
    BITMAP *bmp = sprite(file, GetParam().index);
    const int r = bmp->w - 1;
    const int b = bmp->h - 1;
    // Colour indices are not negative, so the OR is 0 only when all four corners are clear.
    EXPECT_EQ(getpixel(bmp, 0, 0) | getpixel(bmp, r, 0) | getpixel(bmp, 0, b) | getpixel(bmp, r, b),
              0);
    int drawn = 0;
    int unset_colours = 0;
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            const int c = getpixel(bmp, x, y);
            drawn += c != 0;
            // A palette entry left black would show as a hole punched in the sprite.
            unset_colours += c != 0 && pal[c].r + pal[c].g + pal[c].b == 0;
        }
    }
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, bmp->w * bmp->h);
    EXPECT_EQ(unset_colours, 0);
}

INSTANTIATE_TEST_SUITE_P(Assets, Sprites, testing::ValuesIn(drawn_sprites()));

// ---------------------------------------------------------------------------------------
// Aiming points: the crosshairs and the shot mark are centred exactly on the pixel the
// game tests against the bugs' boxes.

struct Centred {
    const char *file;
    int index;
    // The expected centre, in pixels from the picture's own top left corner.
    int cx, cy;
};

std::ostream &operator<<(std::ostream &out, const Centred &c) {
    return out << c.file << " object " << c.index;
}

class AimingPoints : public testing::TestWithParam<Centred> {};

TEST_P(AimingPoints, AreTheCentreOfAMirrorSymmetricPicture) {
    const Centred &c = GetParam();
    Datafile file = load_objects(c.file);
    ASSERT_NE(file, nullptr);
    BITMAP *bmp = sprite(file, c.index);
    EXPECT_EQ(asymmetry(bmp, c.cx, c.cy), "");
    const Box box = drawn_box(bmp);
    // Comparing sums avoids halving: columns 5 to 25 add up to 30, so the centre is 15, while 5 to
    // 26 add up to 31 and have no centre pixel.
    EXPECT_EQ(box.left + box.right, 2 * c.cx);
    EXPECT_EQ(box.top + box.bottom, 2 * c.cy);
}

// The four crosshairs share one aiming point, so changing the picture does not move the aim.
INSTANTIATE_TEST_SUITE_P(
    Assets, AimingPoints,
    testing::Values(Centred{TARGET_FILE, TARGET_PLAIN, TARGET_AIM_X, TARGET_AIM_Y},
                    Centred{TARGET_FILE, TARGET_OVER_ENEMY, TARGET_AIM_X, TARGET_AIM_Y},
                    Centred{TARGET_FILE, TARGET_EMPTY, TARGET_AIM_X, TARGET_AIM_Y},
                    Centred{TARGET_FILE, TARGET_EXTRA, TARGET_AIM_X, TARGET_AIM_Y},
                    Centred{DISP_FILE, DISP_MARK, MARK_AIM, MARK_AIM}));

// Compares only the area both pictures share, from the top left corner; extra rows or columns of
// the larger one are not counted.
int differing_pixels(BITMAP *a, BITMAP *b) {
    int n = 0;
    for (int y = 0; y < std::min(a->h, b->h); y++) {
        for (int x = 0; x < std::min(a->w, b->w); x++) {
            n += getpixel(a, x, y) != getpixel(b, x, y);
        }
    }
    return n;
}

TEST(Crosshairs, AreFourDifferentPictures) {
    Datafile file = load_objects(TARGET_FILE);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < TARGET_OBJECTS; i++) {
        // Starting after i takes each pair once and never compares a picture with itself; four
        // pictures make six pairs.
        for (int j = i + 1; j < TARGET_OBJECTS; j++) {
            EXPECT_GT(differing_pixels(sprite(file, i), sprite(file, j)), 10) << i << " " << j;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The bug.

// The whole frame is the bug's hit box, so a small drawing would be hit through thin air.
TEST(Enemy, FramesFillTheirHitBoxAndEachPairAnimatesVisibly) {
    Datafile file = load_objects(ENEMY_FILE);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < ENEMY_OBJECTS; i++) {
        const Box box = drawn_box(sprite(file, i));
        // The box is inclusive, hence the + 1. The multiplication has to come before the division,
        // as 3 / 4 alone is 0 in integers.
        EXPECT_GE(box.right - box.left + 1, ENEMY_W * 3 / 4) << i;
        EXPECT_GE(box.bottom - box.top + 1, ENEMY_H * 3 / 4) << i;
    }
    const int frame = ENEMY_W * ENEMY_H;
    // Frames 0 and 1, 2 and 3, 4 and 5 are the animation pairs. More than a twentieth of the frame
    // must change within a pair, and more than a fifth between the first frames of different
    // pairs.
    for (int i = 0; i < ENEMY_OBJECTS; i += 2) {
        EXPECT_GT(differing_pixels(sprite(file, i), sprite(file, i + 1)), frame / 20) << i;
    }
    // The three poses are different drawings, not the same bug recoloured.
    EXPECT_GT(differing_pixels(sprite(file, 0), sprite(file, 2)), frame / 5);
    EXPECT_GT(differing_pixels(sprite(file, 0), sprite(file, 4)), frame / 5);
    EXPECT_GT(differing_pixels(sprite(file, 2), sprite(file, 4)), frame / 5);
}

// ---------------------------------------------------------------------------------------
// The explosion: placed from the bug's corner, it must sit on the bug's centre.

TEST(Explosion, IsCentredOnTheBitingBugAndGrowsUntilItLeavesASmallerMark) {
    Datafile file = load_objects(FX_FILE);
    ASSERT_NE(file, nullptr);
    // The bug's centre in the picture's coordinates: its corner lies at the offset, its centre
    // half a bug further on.
    const int cx = FX_OFFSET_X + ENEMY_W / 2;
    const int cy = FX_OFFSET_Y + ENEMY_H / 2;
    int previous_width = 0;
    for (int i = 1; i <= FX_LAST_PICTURE; i++) {
        SCOPED_TRACE(i);
        const Box box = drawn_box(sprite(file, i));
        // The sums are twice the centre, so a tolerance of 6 allows 3 pixels: for a cx of 70, left
        // + right may be 134 to 146.
        EXPECT_NEAR(box.left + box.right, 2 * cx, 6);
        EXPECT_NEAR(box.top + box.bottom, 2 * cy, 6);
        const int width = box.right - box.left + 1;
        // Every picture but the last must be wider than the one before, and the first wider than
        // 0, so a blank one fails. The last must be narrower than its predecessor, not than all
        // the others.
        if (i < FX_LAST_PICTURE) {
            EXPECT_GT(width, previous_width);
        } else {
            EXPECT_LT(width, previous_width);
        }
        previous_width = width;
    }
}

// ---------------------------------------------------------------------------------------
// Sounds.

class Sounds : public testing::TestWithParam<const char *> {};

TEST_P(Sounds, AreShortMonoClipsThatStartAndEndInSilence) {
    Sample s(load_wav(in_data(GetParam()).c_str()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->stereo, 0);
    // Must stop the test for other widths, as level() reads anything that is not 8-bit as 16-bit.
    ASSERT_TRUE(s->bits == 8 || s->bits == 16);
    // Allegro's len counts samples, not bytes: 11025 samples at 22050 Hz last 0.5 seconds. Without
    // the cast the division would drop the fraction.
    const double seconds = static_cast<double>(s->len) / s->freq;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 0.8);
    // Allegro holds samples unsigned: silence is the middle of the range.
    const int middle = 1 << (s->bits - 1);
    // Distance of one sample from silence, up or down: in an 8-bit clip the middle is 128, so a
    // value of 100 gives 28.
    const auto level = [&](unsigned long i) {
        const int v = s->bits == 8 ? static_cast<const unsigned char *>(s->data)[i]
                                   : static_cast<const unsigned short *>(s->data)[i];
        return std::abs(v - middle);
    };
    // In integers this is 2 for 8-bit clips and 655 for 16-bit ones.
    const int quiet = middle / 50;
    const int edge = 8;
    int peak = 0;
    for (unsigned long i = 0; i < s->len; i++) {
        peak = std::max(peak, level(i));
        // Takes the first and last 8 samples. The length is unsigned, so with fewer than 8 samples
        // the subtraction wraps to a huge number, but the first test already covers them all.
        if (i < edge || i >= s->len - edge) {
            EXPECT_LE(level(i), quiet) << "sample " << i << " of " << s->len;
        }
    }
    // Clearly heard, though at most half of full scale: the files keep the mixer's headroom.
    EXPECT_GT(peak, middle / 8);
    // With the line above, the peak of an 8-bit clip must be 17 to 64, and of a 16-bit clip 4097
    // to 16384.
    EXPECT_LE(peak, middle / 2);
}

INSTANTIATE_TEST_SUITE_P(Assets, Sounds,
                         testing::Values(RELOAD_FILE, FIRE_FILE, DEAD_FILE, FALL_FILE));

// ---------------------------------------------------------------------------------------
// The generator.

class Generator : public testing::Test {
  protected:
    // A new folder in the test's scratch folder on each call.
    std::string temp_dir() {
        // Counting up before use names the folders run-1, run-2 and so on, so two runs in one test
        // never share a folder.
        const std::string dir = scratch_path("run-" + std::to_string(++runs_));
        std::filesystem::create_directory(dir);
        return dir;
    }
    static int run(const std::string &dir) {
        // The single quotes keep spaces in either path from splitting it in the shell, so neither
        // path may contain a single quote itself. The result is 0 only when the command ran and
        // exited with 0.
        return std::system(("'" + std::string(MAKE_ASSETS_PATH) + "' '" + dir + "'").c_str());
    }

  private:
    // GoogleTest builds a new fixture object for each test, so the count starts again from 0.
    int runs_ = 0;
};

TEST_F(Generator, MakesTheSameBytesOnEveryRunAsTheFilesInData) {
    const std::string first = temp_dir();
    const std::string second = temp_dir();
    ASSERT_EQ(run(first), 0);
    ASSERT_EQ(run(second), 0);
    for (const char *name : ASSET_FILES) {
        SCOPED_TRACE(name);
        const std::vector<char> made = file_bytes(first + "/" + name);
        // Two unreadable files would both come back empty and compare equal, so this has to hold
        // for the comparisons below to mean anything.
        EXPECT_FALSE(made.empty());
        // Comparing inside EXPECT_TRUE keeps the bytes out of the failure message; the trace gives
        // the file's name.
        EXPECT_TRUE(made == file_bytes(second + "/" + name));
        // Ties the data folder to the generator: a change to its output fails here until the files
        // in the folder are made again.
        EXPECT_TRUE(made == file_bytes(in_data(name)));
    }
}

TEST_F(Generator, FailsWhenItCannotWrite) {
    // The scratch folder exists but "missing" inside it does not, so the target's parent is absent
    // too.
    EXPECT_NE(run(temp_dir() + "/missing/folder"), 0);
}

} // namespace
