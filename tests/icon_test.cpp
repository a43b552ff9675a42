// SPDX-License-Identifier: MIT
// The desktop icons and the PNG writer behind them, read back by ImageMagick: an independent
// decoder that rejects a wrong checksum, block length or row layout.
#include "platform/window_icon.h"
#include "support/scratch.h"
#include "tools/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint8_t> file_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture's pixels as ImageMagick decodes them; empty when it refuses the file.
std::vector<uint8_t> decoded_rgba(const std::string &path) {
    const std::string command = "convert '" + path + "' -depth 8 rgba:- 2>/dev/null";
    std::FILE *pipe = popen(command.c_str(), "r");
    std::vector<uint8_t> pixels;
    if (pipe == nullptr) {
        return pixels;
    }
    int c;
    while ((c = std::fgetc(pipe)) != EOF) {
        pixels.push_back(static_cast<uint8_t>(c));
    }
    return pclose(pipe) == 0 ? pixels : std::vector<uint8_t>{};
}

std::string decoded_size(const std::string &path) {
    const std::string command = "identify -format '%wx%h' '" + path + "' 2>/dev/null";
    std::FILE *pipe = popen(command.c_str(), "r");
    char text[32] = {};
    if (pipe != nullptr) {
        if (std::fgets(text, sizeof text, pipe) == nullptr) {
            text[0] = '\0';
        }
        pclose(pipe);
    }
    return text;
}

// Every byte different from its neighbours, so a shifted row or a lost byte shows.
std::vector<uint8_t> pattern(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * RGBA_BYTES);
    for (size_t i = 0; i < rgba.size(); i++) {
        rgba[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return rgba;
}

struct Size {
    int w, h;
};

class PngRoundTrip : public testing::TestWithParam<Size> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
    const Size size = GetParam();
    const std::vector<uint8_t> rgba = pattern(size.w, size.h);
    const std::string path = scratch_path("round.png");
    ASSERT_TRUE(write_png(path, png_bytes(size.w, size.h, rgba)));
    EXPECT_EQ(decoded_size(path), std::to_string(size.w) + "x" + std::to_string(size.h));
    EXPECT_TRUE(decoded_rgba(path) == rgba);
}

// One pixel; odd sizes; rows of 512 and 1200 bytes, over many of deflate's blocks.
INSTANTIATE_TEST_SUITE_P(PngWriter, PngRoundTrip,
                         testing::Values(Size{1, 1}, Size{3, 5}, Size{128, 128}, Size{300, 200}),
                         [](const testing::TestParamInfo<Size> &info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST(PngWriter, FailsWhenItCannotWrite) {
    EXPECT_FALSE(write_png("/nonexistent-folder/icon.png", png_bytes(1, 1, pattern(1, 1))));
}

// Pixels that do not fill the size would be read past their end; no picture at all is no file.
TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_TRUE(png_bytes(2, 2, pattern(2, 1)).empty());
    EXPECT_TRUE(png_bytes(0, 1, {}).empty());
    EXPECT_TRUE(png_bytes(-1, -1, pattern(1, 1)).empty());
    const std::string path = scratch_path("empty.png");
    EXPECT_FALSE(write_png(path, {}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngWriter, TakesColoursThroughThePaletteWithColourZeroSeeThrough) {
    BITMAP *picture = create_bitmap_ex(8, 3, 1);
    ASSERT_NE(picture, nullptr);
    PALETTE pal = {};
    pal[0] = RGB{63, 63, 63, 0};
    pal[1] = RGB{63, 0, 32, 0};
    pal[2] = RGB{1, 62, 0, 0};
    for (int x = 0; x < 3; x++) {
        putpixel(picture, x, 0, x);
    }
    const std::vector<uint8_t> want = {255, 255, 255, 0, 255, 0, 130, 255, 4, 251, 0, 255};
    EXPECT_TRUE(rgba_of(picture, pal) == want);
    destroy_bitmap(picture);
}

// The icons as the build makes them: every size a desktop asks for, each a square of its own
// size with see-through corners around an opaque bug, compressed, and the same bytes on every
// run.
TEST(Icon, EverySizeIsTheSameSeeThroughSquareOnEveryRun) {
    const std::string first = scratch_path("first");
    const std::string second = scratch_path("second");
    const std::string make = std::string("'") + MAKE_ASSETS_PATH + "' --icons ";
    for (const std::string &dir : {first, second}) {
        std::filesystem::create_directory(dir);
        ASSERT_EQ(std::system((make + "'" + dir + "'").c_str()), 0);
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string name = "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        const std::vector<uint8_t> bytes = file_bytes(first + name);
        EXPECT_TRUE(bytes == file_bytes(second + name));
        EXPECT_LT(bytes.size(), static_cast<size_t>(size) * size * RGBA_BYTES / 2);
        EXPECT_EQ(decoded_size(first + name), std::to_string(size) + "x" + std::to_string(size));
        const std::vector<uint8_t> rgba = decoded_rgba(first + name);
        ASSERT_EQ(rgba.size(), static_cast<size_t>(size) * size * RGBA_BYTES);
        const auto alpha = [&](int x, int y) { return rgba[(y * size + x) * RGBA_BYTES + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(size - 1, size - 1), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
    }
}

// The window's icon linked into the game is the desktop icon the generator writes, pixel for
// pixel at every size it holds (a stale or mis-ordered icon source, or channels in the wrong
// order, show here), laid out as _NET_WM_ICON has it: width, height, rows of 0xAARRGGBB.
TEST(Icon, TheWindowsIconIsTheDesktopIconAtEachOfItsSizes) {
    const std::string dir = scratch_path("window");
    std::filesystem::create_directory(dir);
    ASSERT_EQ(
        std::system((std::string("'") + MAKE_ASSETS_PATH + "' --icons '" + dir + "'").c_str()), 0);
    size_t at = 0;
    for (int size : WINDOW_ICON_SIZES) {
        SCOPED_TRACE(size);
        ASSERT_LE(at + 2, WINDOW_ICON_WORDS);
        EXPECT_EQ(window_icon[at], static_cast<uint32_t>(size));
        EXPECT_EQ(window_icon[at + 1], static_cast<uint32_t>(size));
        at += 2;
        const std::vector<uint8_t> rgba =
            decoded_rgba(dir + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png");
        ASSERT_EQ(rgba.size(), static_cast<size_t>(size) * size * RGBA_BYTES);
        size_t differ = 0;
        for (size_t i = 0; i < rgba.size(); i += RGBA_BYTES, at++) {
            const uint32_t argb = uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 |
                                  uint32_t{rgba[i + 1]} << 8 | uint32_t{rgba[i + 2]};
            differ += window_icon[at] != argb;
        }
        EXPECT_EQ(differ, 0u);
    }
    EXPECT_EQ(at, WINDOW_ICON_WORDS);
}

} // namespace
