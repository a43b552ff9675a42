// SPDX-License-Identifier: MIT
// The structure checks of the asset files: the ten real files pass, files written by the
// library's own `dat` tool pass or are refused as packed, and each kind of damage gives its
// fault. What the library then does with files that pass is the damage campaign's concern.

#include "assets/asset_table.h"
#include "assets/field.h"
#include "assets/file_check.h"
#include "assets/loader.h"
#include "platform/held_file.h"
#include "support/allegro_env.h"
#include "support/datafile_bytes.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

std::string in_data(const char *name) {
    return data_dir() + "/" + name;
}

// Reads the whole file in binary mode. A path that can't be opened gives an empty vector and not
// an error, so callers that need the file must test for empty themselves, as GivesItsFault does.
bytes read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

// These three wrappers run one structure check each on bytes in memory and hand the result back as
// a std::string, so EXPECT_EQ compares the wording of the fault and not the address of a literal.
// An empty string means no fault was found.
std::string pcx(const bytes &b) {
    return pcx_bytes_fault(b.data(), b.size());
}
std::string dat(const bytes &b) {
    return datafile_bytes_fault(b.data(), b.size());
}
std::string wav(const bytes &b) {
    return wav_bytes_fault(b.data(), b.size());
}

// Takes the route through the file system, where the wrappers above work on bytes in memory. The
// fault is copied into a string before the held file is released, and the release happens whether
// or not the check passed, so one case leaves nothing held for the next.
std::string checked(const std::string &path) {
    std::string fault = check_file(path.c_str());
    release_held_file(path.c_str());
    return fault;
}

// An empty fault is a pass. EXPECT is used and not ASSERT, so one bad file does not keep the rest
// of the list from being checked.
TEST(FileCheck, PassesTheTenGeneratedFiles) {
    for (const char *name : ASSET_FILES) {
        EXPECT_EQ(checked(in_data(name)), "") << name;
    }
}

// Sparse, so it costs no disk: refused by its size before a byte is read.
TEST(FileCheck, RefusesAFileLargerThanTheLibraryReads) {
    const std::string path = scratch_path("huge.dat");
    // The comma expression first creates the file, because resize_file needs one that exists, and
    // then yields its path. The length is one byte over MAX_ASSET_BYTES, the smallest size that
    // has to be refused.
    std::filesystem::resize_file((std::ofstream(path), path), MAX_ASSET_BYTES + 1);
    EXPECT_EQ(checked(path), "file is larger than 2 GiB");
}

// ---------------------------------------------------------------------------------------
// Damage done to a copy of a real file, and the fault it must give.

struct damage {
    // One way to damage an asset file. The label is for messages, the file is a name under the
    // data folder, spoil edits a private copy of its bytes in place, and fault is the exact text
    // expected. An empty fault says the changed file still passes, as with the bitmap retyped as a
    // font.
    const char *what;
    const char *file;
    std::function<void(bytes &)> spoil;
    const char *fault;
};

// GoogleTest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const damage &d) {
    return out << d.file << ": " << d.what;
}

// A size of zero or more is the new length; a negative one is taken off the end. For back.pcx,
// cut_to(-769) removes the marker byte and the 768 palette bytes, leaving the rows whole, while
// cut_to(-100) leaves the marker and 668 bytes of palette.
std::function<void(bytes &)> cut_to(long size) {
    return [size](bytes &b) { b.resize(size >= 0 ? size : b.size() + size); };
}
// Uses at(), so an offset past the end of the file throws and fails the test, where a plain index
// would write outside the vector.
std::function<void(bytes &)> poke(std::size_t at, unsigned char v) {
    return [at, v](bytes &b) { b.at(at) = v; };
}
// Data files keep their numbers high byte first, so their cases use the be helpers; PCX and WAV
// files keep the low byte first and use the le ones. Offset and value are captured by copy, since
// the returned function runs long after this call has ended.
std::function<void(bytes &)> be32_at(std::size_t at, uint32_t v) {
    return [at, v](bytes &b) { set_be32(b, at, v); };
}
// Used for the 16-bit bitmap fields of target.dat. A width of 0xFFFF over the real height of 71
// makes 65535 * 71 = 4652985 bytes, which is the figure the huge bitmap case expects in its fault.
std::function<void(bytes &)> be16_at(std::size_t at, uint32_t v) {
    return [at, v](bytes &b) { set_be16(b, at, v); };
}
// The PCX edges are inclusive, so a width is xmax - xmin + 1. Setting xmax to 0xFFFF gives 65535 -
// 0 + 1 = 65536, and setting xmin to 0xFFFF against an xmax of 639 gives 639 - 65535 + 1 = -64895.
std::function<void(bytes &)> le16_at(std::size_t at, uint32_t v) {
    return [at, v](bytes &b) { set_le16(b, at, v); };
}
// Negative lengths are passed as their unsigned bit pattern: 0xFFFFFFFF is -1 to a reader that
// takes the field as signed.
std::function<void(bytes &)> le32_at(std::size_t at, uint32_t v) {
    return [at, v](bytes &b) { set_le32(b, at, v); };
}
// Copies exactly four bytes and does not stop at a terminator, so a tag with a zero in it, such as
// "ALL\0", is written whole. The pointer is kept and not the text, so pass a literal or something
// that outlives the function. The caller must see that four bytes fit at the offset.
std::function<void(bytes &)> text_at(std::size_t at, const char *text) {
    return [at, text](bytes &b) { std::copy(text, text + 4, b.begin() + at); };
}

// Picks the checker by the last four characters of the file name; whatever is neither .pcx nor
// .dat is read as a WAV. Names need at least four characters, because the last comparison takes
// its substring without asking for the length.
std::string check(const damage &d, const bytes &b) {
    const std::string name = d.file;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".pcx") {
        return pcx(b);
    }
    return name.substr(name.size() - 4) == ".dat" ? dat(b) : wav(b);
}

// Has no state of its own; it is the common fixture for the picture, sound and data file suites
// below, which all run the one test body.
class Damaged : public testing::TestWithParam<damage> {};

// The file is read afresh for each case, so damage does not carry over from one case to the next.
TEST_P(Damaged, GivesItsFault) {
    bytes b = read_bytes(in_data(GetParam().file));
    // A missing file reads as empty. Without this stop the emptied cases would pass with no asset
    // there at all, and the others would spoil bytes that don't exist.
    ASSERT_FALSE(b.empty());
    GetParam().spoil(b);
    EXPECT_EQ(check(GetParam(), b), GetParam().fault);
}

// back.pcx: header 128 bytes (bits at 3, xmin 4, ymin 6, xmax 8, ymax 10, planes 65, bytes per
// row 66), RLE rows, then 12 and the 768 bytes of the palette.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Damaged,
    testing::Values(
        damage{"emptied", BACK_FILE, cut_to(0), "file is empty"},
        damage{"not from a PCX maker", BACK_FILE, poke(0, 'G'), "not a PCX picture"},
        damage{"header cut", BACK_FILE, cut_to(100), "file is cut short"},
        damage{"4 bits", BACK_FILE, poke(3, 4), "picture is not 256 colours"},
        damage{"three planes", BACK_FILE, poke(65, 3), "picture is not 256 colours"},
        damage{"small", BACK_FILE,
               [](bytes &b) {
                   // Both edges are inclusive and start from 0, so 319 and 199 give the 320x200
                   // named in the fault.
                   set_le16(b, 8, 319);
                   set_le16(b, 10, 199);
               },
               "picture is 320x200, needs 640x480"},
        damage{"absurd width", BACK_FILE, le16_at(8, 0xFFFF),
               "picture is 65536x480, needs 640x480"},
        damage{"xmin past xmax", BACK_FILE, le16_at(4, 0xFFFF),
               "picture is -64895x480, needs 640x480"},
        damage{"short rows", BACK_FILE, le16_at(66, 320), "picture rows hold 320 bytes, need 640"},
        damage{"huge rows", BACK_FILE, le16_at(66, 0xFFFF), "picture data is cut short"},
        damage{"cut in the rows", BACK_FILE, cut_to(20000), "picture data is cut short"},
        damage{"cut before the palette", BACK_FILE, cut_to(-769),
               "picture has no 256-colour palette"},
        damage{"cut in the palette", BACK_FILE, cut_to(-100), "palette is cut short"}));

// fire.wav: RIFF 0, WAVE 8, "fmt " 12 (length 16, code 20, channels 22, rate 24, bits 34),
// "data" 36 (length 40), samples from 44.
INSTANTIATE_TEST_SUITE_P(
    Sounds, Damaged,
    testing::Values(
        damage{"emptied", FIRE_FILE, cut_to(0), "file is empty"},
        damage{"RIFF cut", FIRE_FILE, cut_to(10), "file is cut short"},
        damage{"not RIFF", FIRE_FILE, text_at(0, "RIFX"), "not a WAV sound"},
        damage{"not WAVE", FIRE_FILE, text_at(8, "AVI "), "not a WAV sound"},
        damage{"compressed", FIRE_FILE, le16_at(20, 2), "sound is not PCM"},
        damage{"stereo", FIRE_FILE, le16_at(22, 2), "sound is stereo, needs one channel"},
        damage{"no channels", FIRE_FILE, le16_at(22, 0), "sound has 0 channels, needs one"},
        damage{"24 bits", FIRE_FILE, le16_at(34, 24), "sound is 24 bits, needs 8 or 16"},
        damage{"rate 0", FIRE_FILE, le32_at(24, 0), "sound rate of 0 Hz, needs 1 to 192000"},
        damage{"short format", FIRE_FILE, le32_at(16, 10), "sound format is cut short"},
        damage{"format past the end", FIRE_FILE, le32_at(16, 0x7FFFFFFF), "file is cut short"},
        damage{"negative data length", FIRE_FILE, le32_at(40, 0xFFFFFFFF), "file is cut short"},
        damage{"data past the end", FIRE_FILE, cut_to(-1), "file is cut short"},
        damage{"chunk header cut", FIRE_FILE, cut_to(40), "file is cut short"},
        damage{"half a sample", FIRE_FILE,
               [](bytes &b) {
                   // Two changes are needed together. The data chunk states one byte, which is
                   // less than one 16-bit sample, and the file is cut to 45 bytes, the 44 before
                   // the samples plus that one, so that no old sample bytes are left to be read as
                   // a further chunk.
                   set_le32(b, 40, 1);
                   b.resize(45);
               },
               "sound has no samples"},
        damage{"format renamed", FIRE_FILE, text_at(12, "fmtx"),
               "sound data comes before its format"},
        damage{"data renamed", FIRE_FILE, text_at(36, "date"), "sound has no data"}));

// target.dat: magic 0, "ALL." 4, count 8; object 0 at 12: type, stored size 16, size 20, then
// depth 24, width 26, height 28 and the pixels; four bitmaps, the last ending the file.
INSTANTIATE_TEST_SUITE_P(
    DataFiles, Damaged,
    testing::Values(damage{"emptied", TARGET_FILE, cut_to(0), "file is empty"},
                    damage{"magic cut", TARGET_FILE, cut_to(6), "not a data file"},
                    damage{"packed magic on plain bytes", TARGET_FILE, text_at(0, "slh!"),
                           "packed, but not a data file inside"},
                    damage{"other magic", TARGET_FILE, text_at(0, "PK\3\4"), "not a data file"},
                    damage{"old format", TARGET_FILE, text_at(4, "ALL\0"), "not a data file"},
                    damage{"count cut", TARGET_FILE, cut_to(10), "file is cut short"},
                    damage{"huge count", TARGET_FILE, be32_at(8, 0xFFFFFFFF),
                           "object count 4294967295 is more than the file can hold"},
                    damage{"one object too many", TARGET_FILE, be32_at(8, 5), "file is cut short"},
                    damage{"object header cut", TARGET_FILE, cut_to(18),
                           "object count 4 is more than the file can hold"},
                    damage{"plain bytes marked packed", TARGET_FILE, be32_at(20, 0x80000000),
                           "object 0: bitmap of 0 bits per pixel, needs 8, 15, 16, 24 or 32"},
                    damage{"sizes disagree", TARGET_FILE, be32_at(16, 12),
                           "object 0: sizes 12 and 2207 disagree"},
                    damage{"object past the end", TARGET_FILE,
                           [](bytes &b) {
                               // Stored size and size are set to the same value, so the object
                               // gets past the test that they agree and is refused for running off
                               // the end of the file. Changing one alone would give the fault of
                               // the case above.
                               set_be32(b, 16, 0x7FFFFFFF);
                               set_be32(b, 20, 0x7FFFFFFF);
                           },
                           "file is cut short"},
                    damage{"cut in the last object", TARGET_FILE, cut_to(-1), "file is cut short"},
                    damage{"depth 7", TARGET_FILE, be16_at(24, 7),
                           "object 0: bitmap of 7 bits per pixel, needs 8, 15, 16, 24 or 32"},
                    damage{"no width", TARGET_FILE, be16_at(26, 0),
                           "object 0: bitmap of 0x71 is empty"},
                    damage{"huge bitmap", TARGET_FILE, be16_at(26, 0xFFFF),
                           "object 0: bitmap of 65535x71 needs 4652985 bytes, has 2201"},
                    damage{"typed as the end marker", TARGET_FILE, be32_at(12, 0xFFFFFFFF),
                           "object 0 has the end marker as its type"},
                    // Depth 8 reads as a fixed 8x8 font, and the pixels hold its 760 bytes.
                    damage{"bitmap as a font", TARGET_FILE, text_at(12, "FONT"), ""},
                    damage{"bitmap as RLE", TARGET_FILE, text_at(12, "RLE "),
                           "object 0: RLE sprite row of 0 pixels, needs 31"},
                    damage{"bitmap as a data file", TARGET_FILE, text_at(12, "FILE"),
                           "object 0: object count 524319 is more than the file can hold"}));

// ---------------------------------------------------------------------------------------
// Data files of every structure the library reads, built byte by byte.

struct built {
    // A data file put together in memory and the fault it must give. An empty fault asks for more
    // than a pass: the library must then load the file too.
    const char *what;
    bytes file;
    const char *fault;
};

std::ostream &operator<<(std::ostream &out, const built &b) {
    return out << b.what;
}

bytes sprite() {
    return object("BMP ", bitmap_body(8, 4, 3, 1));
}

// Depth 0 is a bare sprite, and each further level wraps the last in one FILE object, so nested(2)
// is a file in a file around a sprite. The depth is therefore the number of nested files, which
// lets the suite test the limit itself and one past it.
bytes nested(int depth) {
    return depth == 0 ? sprite() : object("FILE", object_list(1, {nested(depth - 1)}));
}

// A file of one object whose body has been spoiled.
bytes lone(const char *type, bytes body, const std::function<void(bytes &)> &spoil) {
    // Spoils the body before it is wrapped, so the object header is made for the bytes as they now
    // are, and a cut body gives a fault of its own kind and not one about sizes. Offsets count
    // from the start of the body: 5 here is byte 29 of the finished file, after 12 bytes of file
    // header and 12 of object header.
    spoil(body);
    return datafile(1, {object(type, body)});
}

// The bytes as a file in the test's scratch folder, for the library's loaders.
std::string scratch_file(const char *name, const bytes &b) {
    const std::string path = scratch_path(name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path goes back to the caller.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

class Built : public testing::TestWithParam<built> {};

// What passes, the library loads from the same bytes.
TEST_P(Built, GivesItsFault) {
    EXPECT_EQ(dat(GetParam().file), GetParam().fault);
    if (!std::string(GetParam().fault).empty()) {
        return;
    }
    const std::string path = scratch_file("built.dat", GetParam().file);
    // The order matters: check_file comes first, held_path then gives the path that the loader
    // opens, and the release waits until load_datafile has returned.
    ASSERT_EQ(check_file(path.c_str()), "");
    DATAFILE *loaded = load_datafile(held_path(path.c_str()).c_str());
    release_held_file(path.c_str());
    EXPECT_NE(loaded, nullptr);
    unload_datafile(loaded);
}

// The first argument of datafile is the object count written in the header, which need not match
// the list. Properties are not counted: the second case states 2 for two properties and two
// sprites. Numbers in the faults start from 0.
INSTANTIATE_TEST_SUITE_P(
    DataFiles, Built,
    testing::Values(
        built{"no objects", datafile(0, {}), ""},
        built{"properties before objects",
              datafile(2, {property("NAME", "CROSS"), property("ORIG", ""), sprite(), sprite()}),
              ""},
        built{"every depth and raw type",
              datafile(9, {object("BMP ", bitmap_body(15, 2, 2, 0)),
                           object("BMP ", bitmap_body(16, 2, 2, 0)),
                           object("BMP ", bitmap_body(24, 2, 2, 0)),
                           object("BMP ", bitmap_body(32, 2, 2, 0)),
                           object("BMP ", bitmap_body(-32, 2, 2, 0)), object("PAL ", bytes(1024)),
                           object("DATA", {}), object("info", bytes(7)),
                           object("SAMP", sample_body(-16, 22050, 5))}),
              ""},
        built{"nested to the limit", datafile(1, {nested(MAX_DATAFILE_NESTING)}), ""},
        built{"nested past the limit", datafile(1, {nested(MAX_DATAFILE_NESTING + 1)}),
              "object 0: data files nested more than 1000 deep"},
        built{"nested count overrun", datafile(1, {object("FILE", object_list(2, {sprite()}))}),
              "object 0: objects run past its end"},
        built{"fault inside a nested file",
              datafile(2, {sprite(),
                           object("FILE", object_list(1, {object("MIDI", [] {
                                                                 // A tune is a 2-byte field and 32 track lengths of 4
                                                                 // bytes, 130 bytes when every track is empty. The
                                                                 // first length, at offset 2, claims 200 bytes where
                                                                 // 124 are left. The fault names the place as 1.0:
                                                                 // object 0 inside object 1 of the outer file.
                                                                 bytes tune(130);
                                                                 set_be32(tune, 2, 200);
                                                                 return tune;
                                                             }())}))}),
              "object 1.0: MIDI tune runs past its end"},
        built{"property cut", datafile(1, {bytes{'p', 'r', 'o', 'p', 'N', 'A', 0, 0, 0, 0, 0, 0}}),
              "file is cut short"},
        built{"negative property",
              [] {
                  // A property starts with its marker and its name, four bytes each, so its size
                  // is at offset 8. All ones there is read as -1.
                  bytes p = property("NAME", "X");
                  set_be32(p, 8, 0xFFFFFFFF);
                  return datafile(1, {p, sprite()});
              }(),
              "object 0: property size -1 is negative"},
        built{"property past the end",
              datafile(1, {[] {
                           // The size claims 1000 bytes for a value of one character, and nothing
                           // follows the property, so it runs off the end of the file.
                           bytes p = property("NAME", "X");
                           set_be32(p, 8, 1000);
                           return p;
                       }()}),
              "file is cut short"},
        built{"sample of 12 bits", datafile(1, {object("SAMP", sample_body(12, 8000, 0))}),
              "object 0: sample of 12 bits, needs 8 or 16"},
        built{"empty sample", datafile(1, {object("SAMP", sample_body(8, 8000, 0))}),
              "object 0: sample is empty"},
        built{"sample longer than its data",
              [] {
                  // The length at offset 4 counts samples and not bytes. Ten 16-bit samples fill
                  // 20 bytes, and stating 11 asks for 22.
                  bytes body = sample_body(16, 8000, 10);
                  set_be32(body, 4, 11);
                  return datafile(1, {object("SAMP", body)});
              }(),
              "object 0: sample of length 11 needs 22 bytes, has 20"},
        built{"every loader's type, plain and packed",
              datafile(10, {object("FONT", font_body(1, 3, 9, 5)),
                            object("FONT", font_body(0, 2, 4, 4)),
                            object("FONT", font_body(8, 2, 4, 4)),
                            object("MIDI", midi_body(bytes(7, 0x90))), object("RLE ", rle_body(5, 3)),
                            object("CMP ", bitmap_body(8, 3, 3, 2)),
                            object("XCMP", bitmap_body(8, 3, 3, 2)),
                            packed_object("FONT", font_body(1, 40, 8, 8)),
                            packed_object("FILE", object_list(1, {object("RLE ", rle_body(9, 9))})),
                            packed_object("BMP ", bitmap_body(8, 30, 30, 0))}),
              ""},
        built{"a whole file packed", packed_file(datafile(1, {object("MIDI", midi_body({}))})),
              ""},
        // Eight bytes out ("ALL." and a count of 1), then a reference to ring bytes 4090 on,
        // which the decoder has not written yet: what the heap held there.
        built{"packed stream reading the decoder's unset bytes",
              bytes{'s', 'l', 'h', '!', 0xFF, 'A', 'L', 'L', '.', 0, 0, 0, 1, 0x00, 0xFA, 0xFF,
                    0x00, 0x0F, 0x00, 0x0F, 0x00, 0x0F, 0x00, 0x0F},
              "packed data reads bytes it never wrote"},
        built{"packed file cut", [] {
                  // The last two bytes are lost from the packed stream, so the headers are intact
                  // and the fault can show only when unpacking reaches the end.
                  bytes b = packed_file(datafile(1, {object("BMP ", bitmap_body(8, 64, 64, 3))}));
                  b.resize(b.size() - 2);
                  return b;
              }(),
              "file is cut short"},
        built{"packed object cut short of its size", [] {
                  // The size at offset 8 is negative for a packed object and its magnitude is the
                  // unpacked length. The body really unpacks to 6 + 30 * 30 = 906 bytes, so a
                  // stated 1000 leaves the decoder out of input before it is done.
                  bytes o = packed_object("BMP ", bitmap_body(8, 30, 30, 0));
                  set_be32(o, 8, static_cast<uint32_t>(-1000));
                  return datafile(1, {o});
              }(),
              "object 0: packed data is cut short"},
        built{"packed object stored longer than its data", [] {
                  // The stored size at offset 4 leaves out the 12-byte object header. It is raised
                  // by 5 and five zero bytes are added to match, so the object still fits the file
                  // and the surplus is found only after the data has unpacked in full.
                  bytes o = packed_object("BMP ", bitmap_body(8, 30, 30, 0));
                  set_be32(o, 4, static_cast<uint32_t>(o.size() - 12 + 5));
                  o.insert(o.end(), 5, 0);
                  return datafile(1, {o});
              }(),
              "object 0: packed data does not fill its stored size"},
        built{"font of an unknown form", lone("FONT", font_body(1, 1, 8, 8), be16_at(0, 3)),
              "object 0: font of form 3, needs 8, 16, -1 or 0"},
        built{"font range of a form the loader crashes on",
              datafile(1, {object("FONT", font_body(2, 1, 8, 8))}),
              "object 0: font range of form 2, needs 0, 1 or 8"},
        built{"font glyphs past the end", lone("FONT", font_body(0, 4, 8, 8), cut_to(-1)),
              "object 0: font runs past its end"},
        built{"font glyph of no width", lone("FONT", font_body(1, 1, 8, 8), be16_at(13, 0)),
              "object 0: font glyph of 0x8 is empty"},
        built{"font range backwards", lone("FONT", font_body(1, 1, 8, 8), be32_at(5, 100)),
              "object 0: font range 100 to 32"},
        built{"font of a million glyphs",
              lone("FONT", font_body(1, 1, 8, 8), be32_at(9, 1000000)),
              "object 0: font range of 999969 glyphs runs past its end"},
        built{"MIDI track of negative length",
              lone("MIDI", midi_body({}), be32_at(6, 0xFFFFFFF0)),
              "object 0: MIDI track 1 of length -16"},
        built{"RLE row wider than the sprite", lone("RLE ", rle_body(5, 3), poke(11, 5)),
              "object 0: RLE sprite row runs past its width"},
        built{"RLE runs larger than its stated size",
              lone("RLE ", rle_body(5, 3), be32_at(6, 10)),
              "object 0: RLE sprite of 21 bytes, states 10"},
        built{"RLE rows cut", lone("RLE ", rle_body(5, 3), cut_to(-3)),
              "object 0: RLE sprite runs past its end"},
        built{"RGBA bitmap short of its alpha",
              [] {
                  // A body of depth 32 stores three bytes a pixel, 2 * 2 * 3 = 12. Relabelled as
                  // -32 it needs four, 16 bytes, while the pixels stay as they were.
                  bytes body = bitmap_body(32, 2, 2, 0);
                  set_be16(body, 0, 0xFFE0); // -32: four bytes a pixel
                  return datafile(1, {object("BMP ", body)});
              }(),
              "object 0: bitmap of 2x2 needs 16 bytes, has 12"}));

// ---------------------------------------------------------------------------------------
// WAVs built chunk by chunk, read by the check and by load_wav from the same bytes: what the
// check passes, the loader loads as the one mono sample the check saw; the rest is refused.
// Only files that pass are loaded: on the hidden ones the loader leaks its first sample.

bytes chunk(const char *id, const bytes &body) {
    // Writes the id, the body's length with the low byte first, then the body. A body of 300 bytes
    // has the length bytes 44, 1, 0, 0. No padding byte follows an odd body, so the next chunk
    // starts right after it, as in the case that opens with a LIST of five bytes.
    bytes out(id, id + 4);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>(body.size() >> shift));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Fills in the PCM tag, channels, rate and bits of a 16-byte format body. The byte rate and block
// size at offsets 8 to 13 stay zero, and the cases that expect a pass count on neither reader
// minding. Extra adds zero bytes at the end, for a format longer than the usual 16.
bytes format(unsigned channels, unsigned bits, uint32_t rate, std::size_t extra = 0) {
    bytes f(16 + extra);
    set_le16(f, 0, 1);
    set_le16(f, 2, channels);
    set_le32(f, 4, rate);
    set_le16(f, 14, bits);
    return f;
}

// The length after RIFF is left at zero, so the cases that pass also expect both readers to go by
// the chunks and not by that field.
bytes riff(const std::vector<bytes> &chunks) {
    bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const bytes &c : chunks) {
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

// Three bytes of 16-bit data: the loader reads one sample and the next header from the third.
bytes odd_then(const bytes &hidden) {
    // The first byte of the hidden chunk serves as the third data byte and the rest follows
    // outside the data chunk. With a hidden "junk" chunk, the data ends in j and "unk" comes next.
    // A reader that skipped all three stated bytes would start one byte late and miss the chunk,
    // which is what these cases are for. The hidden bytes must not be empty.
    bytes out = riff({chunk("fmt ", format(1, 16, 22050)), chunk("data", {0, 0, hidden[0]})});
    out.insert(out.end(), hidden.begin() + 1, hidden.end());
    return out;
}

// For a file that must be refused, samples is not looked at and is given as 0.
struct sound_case {
    const char *what;
    bytes file;
    const char *fault;
    unsigned long samples; // as loaded, when it passes
};

std::ostream &operator<<(std::ostream &out, const sound_case &c) {
    return out << c.what;
}

class WavReading : public testing::TestWithParam<sound_case> {};

// Runs the check on the bytes in memory, then has load_wav read the same bytes from a scratch
// file. The length compared is in samples, not bytes.
TEST_P(WavReading, CheckAndLoaderAgree) {
    const sound_case &c = GetParam();
    EXPECT_EQ(wav(c.file), c.fault);
    if (!std::string(c.fault).empty()) {
        return;
    }
    const std::string path = scratch_file("sound.wav", c.file);
    SAMPLE *sample = load_wav(path.c_str());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->stereo, 0);
    EXPECT_EQ(sample->len, c.samples);
    destroy_sample(sample);
}

// Expected counts are data bytes over bytes per sample: 8 bytes at 16 bits make 4, 7 bytes at 8
// bits make 7, and 3 bytes at 16 bits make 1 with the odd byte left over.
INSTANTIATE_TEST_SUITE_P(
    Crafted, WavReading,
    testing::Values(
        sound_case{"16-bit", riff({chunk("fmt ", format(1, 16, 22050)), chunk("data", bytes(8))}),
                   "", 4},
        sound_case{"long format and a list first",
                   riff({chunk("LIST", bytes(5)), chunk("fmt ", format(1, 8, 8000, 2)),
                         chunk("data", bytes(7))}),
                   "", 7},
        sound_case{"odd 16-bit data, then a chunk", odd_then(chunk("junk", bytes(3))), "", 1},
        sound_case{"odd 16-bit data hides a stereo format", odd_then([] {
                       // The outer format says one channel; this second one says two and brings
                       // its own data chunk. Its leading f ends up as the odd third byte of the
                       // outer data, so the check must follow the loader's way of stepping to see
                       // it.
                       bytes hidden = chunk("fmt ", format(2, 16, 22050));
                       bytes data = chunk("data", bytes(4));
                       hidden.insert(hidden.end(), data.begin(), data.end());
                       return hidden;
                   }()),
                   "sound is stereo, needs one channel", 0},
        sound_case{"odd 16-bit data hides a second sample", odd_then(chunk("data", bytes(4))),
                   "sound holds more than one data chunk", 0},
        sound_case{"two samples",
                   riff({chunk("fmt ", format(1, 8, 8000)), chunk("data", bytes(2)),
                         chunk("data", bytes(2))}),
                   "sound holds more than one data chunk", 0},
        sound_case{"format shorter than the loader reads",
                   riff({chunk("fmt ", bytes(10)), chunk("data", bytes(20))}),
                   "sound format is cut short", 0}));

// Files written by the library's own archiver: stored plainly, with each object packed and
// packed whole, each passes, and the library loads the same bytes into the same objects.

TEST(FileCheck, ReadsTheArchiversPlainAndPackedFiles) {
    const std::filesystem::path dir = scratch_dir();
    // The sources are copied beside the archive so that the command can use bare file names after
    // its cd. Overwriting lets the test run again in a scratch folder that still has them.
    std::filesystem::copy_file(in_data(BACK_FILE), dir / "back.pcx",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(in_data(FIRE_FILE), dir / "fire.wav",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char *options : {"", "-c1", "-c2"}) {
        const std::filesystem::path file = dir / "archive.dat";
        // The -a option adds to an archive that is already there, so the one from the previous
        // option has to go first. Removing a file that does not exist is not an error.
        std::filesystem::remove(file);
        const std::string dat_tool = "dat " + std::string(options) + " archive.dat ";
        // The tool runs twice: once to create the archive with the picture, once to add the sound.
        // The && links make a failure in any step, the cd included, the result of the whole
        // command. The quotes keep a folder name with spaces in one piece. Only standard output is
        // dropped, so the tool's error messages still show.
        const std::string command = "cd '" + dir.string() + "' && " + dat_tool +
                                    "-t BMP -bpp 8 -a back.pcx >/dev/null && " + dat_tool +
                                    "-t SAMP -a fire.wav >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The bytes are checked directly first, then the same archive goes through check_file and
        // the held path, so both ways in must accept all three kinds of packing.
        EXPECT_EQ(dat(read_bytes(file.string())), "") << options;
        ASSERT_EQ(check_file(file.c_str()), "") << options;
        DATAFILE *loaded = load_datafile(held_path(file.c_str()).c_str());
        release_held_file(file.c_str());
        ASSERT_NE(loaded, nullptr) << options;
        EXPECT_EQ(loaded[0].type, DAT_BITMAP) << options;
        // The width is that of the whole background picture, so this shows that the bitmap's own
        // header came through unpacking and not just the type tag.
        EXPECT_EQ(static_cast<BITMAP *>(loaded[0].dat)->w, FIELD_W) << options;
        EXPECT_EQ(loaded[1].type, DAT_SAMPLE) << options;
        unload_datafile(loaded);
    }
}

} // namespace
