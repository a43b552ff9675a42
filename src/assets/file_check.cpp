// SPDX-License-Identifier: MIT
// File check: each asset's structure walked from its bytes, the way its loader walks it.
#include "assets/file_check.h"

#include "assets/assets.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

unsigned char asset_bytes[MAX_ASSET_BYTES];
std::size_t asset_byte_count;

namespace {

// A read position in [pos, end) of the bytes; every read is checked against `end` first.
struct cursor {
    const unsigned char *bytes;
    std::size_t pos;
    std::size_t end;

    bool has(std::size_t n) const {
        return pos <= end && n <= end - pos;
    }
    unsigned u8() {
        return bytes[pos++];
    }
    uint32_t le16() {
        uint32_t v = bytes[pos] | bytes[pos + 1] << 8;
        pos += 2;
        return v;
    }
    uint32_t le32() {
        uint32_t v = le16();
        return v | le16() << 16;
    }
    uint32_t be16() {
        uint32_t v = bytes[pos] << 8 | bytes[pos + 1];
        pos += 2;
        return v;
    }
    uint32_t be32() {
        uint32_t v = be16() << 16;
        return v | be16();
    }
};

constexpr const char *CUT_SHORT = "file is cut short";
constexpr const char *EMPTY = "file is empty";

std::string size_text(long w, long h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// ---------------------------------------------------------------------------------------------
// PCX, as load_pcx reads it: a 128-byte header, RLE rows of bytes_per_line bytes each, then the
// first byte 12 after the rows, followed by the 768 bytes of the palette.

constexpr std::size_t PCX_HEADER_BYTES = 128;
constexpr unsigned PCX_MAKER = 0x0A;
constexpr std::size_t PCX_BITS_AT = 3;
constexpr std::size_t PCX_XMIN_AT = 4;
constexpr std::size_t PCX_PLANES_AT = 65;
constexpr std::size_t PCX_LINE_BYTES_AT = 66;
constexpr unsigned PCX_RUN_FLAGS = 0xC0;
constexpr unsigned PCX_RUN_LENGTH = 0x3F;
constexpr unsigned PCX_PALETTE_MARK = 12;
constexpr std::size_t PCX_PALETTE_BYTES = 768;

std::string pcx_header_fault(cursor &c, long &line) {
    if (c.bytes[PCX_BITS_AT] != GAME_COLOUR_DEPTH || c.bytes[PCX_PLANES_AT] != 1) {
        return "picture is not 256 colours";
    }
    c.pos = PCX_XMIN_AT;
    long xmin = c.le16();
    long ymin = c.le16();
    long w = static_cast<long>(c.le16()) - xmin + 1;
    long h = static_cast<long>(c.le16()) - ymin + 1;
    if (w != FIELD_W || h != FIELD_H) {
        return "picture is " + size_text(w, h) + ", needs " + size_text(FIELD_W, FIELD_H);
    }
    c.pos = PCX_LINE_BYTES_AT;
    line = c.le16();
    if (line < FIELD_W) {
        return "picture rows hold " + std::to_string(line) + " bytes, need " +
               std::to_string(FIELD_W);
    }
    return "";
}

// One row: runs until bytes_per_line bytes are out; a run may end past the row.
bool pcx_row_fits(cursor &c, long line) {
    long x = 0;
    while (x < line) {
        if (!c.has(1)) {
            return false;
        }
        unsigned b = c.u8();
        if ((b & PCX_RUN_FLAGS) == PCX_RUN_FLAGS) {
            if (!c.has(1)) {
                return false;
            }
            c.u8();
            x += b & PCX_RUN_LENGTH;
        } else {
            x++;
        }
    }
    return true;
}

std::string pcx_palette_fault(cursor &c) {
    while (c.has(1)) {
        if (c.u8() == PCX_PALETTE_MARK) {
            return c.has(PCX_PALETTE_BYTES) ? "" : "palette is cut short";
        }
    }
    return "picture has no 256-colour palette";
}

// ---------------------------------------------------------------------------------------------
// Data files, as load_datafile reads them.

// The library's own names for its magic numbers and types, as the unsigned words read here.
constexpr uint32_t word(long id) {
    return static_cast<uint32_t>(id);
}
constexpr uint32_t PACKED_FILE_MAGIC = word(F_PACK_MAGIC);
constexpr uint32_t PLAIN_FILE_MAGIC = word(F_NOPACK_MAGIC);
constexpr uint32_t DATAFILE_MAGIC = word(DAT_MAGIC);
constexpr uint32_t PROPERTY_ID = word(DAT_PROPERTY);
constexpr uint32_t FILE_ID = word(DAT_FILE);
constexpr uint32_t BITMAP_ID = word(DAT_BITMAP);
constexpr uint32_t SAMPLE_ID = word(DAT_SAMPLE);
constexpr uint32_t END_MARK_ID = word(DAT_END);
// Object header: type, size as stored, size when read (negative: packed).
constexpr std::size_t OBJECT_HEADER_BYTES = 12;
constexpr std::size_t BITMAP_HEADER_BYTES = 6;
constexpr std::size_t SAMPLE_HEADER_BYTES = 8;

// Types with a loader of their own that this check does not follow.
struct refused_type {
    uint32_t type;
    const char *what;
};
constexpr refused_type REFUSED_TYPES[] = {{word(DAT_FONT), "a font"},
                                          {word(DAT_MIDI), "a MIDI tune"},
                                          {word(DAT_RLE_SPRITE), "an RLE sprite"},
                                          {word(DAT_C_SPRITE), "a compiled sprite"},
                                          {word(DAT_XC_SPRITE), "a compiled sprite"}};

// Bytes per pixel of a stored bitmap by its depth word; 0 for a depth the loader cannot take.
// -32 is RGBA, four bytes; 32 without alpha is stored as three.
long bitmap_pixel_bytes(int depth) {
    switch (depth) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
    case 32:
        return 3;
    case -32:
        return 4;
    default:
        return 0;
    }
}

std::string bitmap_fault(cursor &c, const std::string &object) {
    if (!c.has(BITMAP_HEADER_BYTES)) {
        return object + ": bitmap header is cut short";
    }
    int depth = static_cast<int16_t>(c.be16());
    long w = c.be16();
    long h = c.be16();
    long pixel = bitmap_pixel_bytes(depth);
    if (pixel == 0) {
        return object + ": bitmap of " + std::to_string(depth) +
               " bits per pixel, needs 8, 15, 16, 24 or 32";
    }
    if (w == 0 || h == 0) {
        return object + ": bitmap of " + size_text(w, h) + " is empty";
    }
    std::size_t needs = static_cast<std::size_t>(w * h * pixel);
    if (!c.has(needs)) {
        return object + ": bitmap of " + size_text(w, h) + " needs " + std::to_string(needs) +
               " bytes, has " + std::to_string(c.end - c.pos);
    }
    return "";
}

std::string sample_object_fault(cursor &c, const std::string &object) {
    if (!c.has(SAMPLE_HEADER_BYTES)) {
        return object + ": sample header is cut short";
    }
    int bits = static_cast<int16_t>(c.be16());
    c.be16(); // rate
    std::size_t length = c.be32();
    int channels = bits < 0 ? 2 : 1;
    bits = bits < 0 ? -bits : bits;
    if (bits != 8 && bits != 16) {
        return object + ": sample of " + std::to_string(bits) + " bits, needs 8 or 16";
    }
    if (length == 0) {
        return object + ": sample is empty";
    }
    std::size_t needs = length * channels * (bits / 8);
    if (!c.has(needs)) {
        return object + ": sample of length " + std::to_string(length) + " needs " +
               std::to_string(needs) + " bytes, has " + std::to_string(c.end - c.pos);
    }
    return "";
}

std::string object_list_fault(cursor &c, int depth, const std::string &path);

// The contents of one object, in [c.pos, c.end) = its chunk.
std::string contents_fault(cursor &c, uint32_t type, int depth, const std::string &object) {
    // The library's empty loader slots carry this type: it would call a null loader.
    if (type == END_MARK_ID) {
        return object + " has the end marker as its type";
    }
    for (const refused_type &r : REFUSED_TYPES) {
        if (type == r.type) {
            return object + " is " + r.what + ", which the game does not take";
        }
    }
    if (type == BITMAP_ID) {
        return bitmap_fault(c, object);
    }
    if (type == SAMPLE_ID) {
        return sample_object_fault(c, object);
    }
    if (type == FILE_ID) {
        if (depth >= MAX_DATAFILE_NESTING) {
            return object + ": data files nested more than " +
                   std::to_string(MAX_DATAFILE_NESTING) + " deep";
        }
        return object_list_fault(c, depth + 1, object + ".");
    }
    return ""; // kept as raw bytes: its size is all that matters
}

// Properties (name, origin...) come before their object: type, size, text.
std::string property_fault(cursor &c, const std::string &object, const std::string &cut_short) {
    if (!c.has(2 * sizeof(uint32_t))) {
        return cut_short;
    }
    c.be32();
    int32_t size = static_cast<int32_t>(c.be32());
    if (size < 0) {
        return object + ": property size " + std::to_string(size) + " is negative";
    }
    if (!c.has(static_cast<std::size_t>(size))) {
        return cut_short;
    }
    c.pos += static_cast<std::size_t>(size);
    return "";
}

std::string object_fault(cursor &c, uint32_t type, int depth, const std::string &object,
                         const std::string &cut_short) {
    if (!c.has(OBJECT_HEADER_BYTES - sizeof(uint32_t))) {
        return cut_short;
    }
    int32_t stored = static_cast<int32_t>(c.be32());
    int32_t size = static_cast<int32_t>(c.be32());
    if (size < 0) {
        return object + " is packed; save the data file unpacked";
    }
    if (stored != size) {
        return object + ": sizes " + std::to_string(stored) + " and " + std::to_string(size) +
               " disagree";
    }
    if (!c.has(static_cast<std::size_t>(size))) {
        return cut_short;
    }
    cursor chunk{c.bytes, c.pos, c.pos + static_cast<std::size_t>(size)};
    c.pos = chunk.end;
    return contents_fault(chunk, type, depth, object);
}

// The count, then that many objects, each after its properties. In a nested data file `path`
// names the parent ("object 3.") and running out of room means running out of the parent.
std::string object_list_fault(cursor &c, int depth, const std::string &path) {
    const std::string where = depth == 0 ? "" : path.substr(0, path.size() - 1);
    const std::string overrun = depth == 0 ? CUT_SHORT : where + ": objects run past its end";
    if (!c.has(sizeof(uint32_t))) {
        return overrun;
    }
    uint32_t count = c.be32();
    if (count > MAX_ASSET_BYTES / OBJECT_HEADER_BYTES) {
        return (depth == 0 ? "" : where + ": ") + "object count " + std::to_string(count) +
               " is more than any file holds";
    }
    for (uint32_t i = 0; i < count;) {
        const std::string object = (depth == 0 ? "object " : path) + std::to_string(i);
        if (!c.has(sizeof(uint32_t))) {
            return overrun;
        }
        uint32_t type = c.be32();
        std::string fault = type == PROPERTY_ID ? property_fault(c, object, overrun)
                                                : object_fault(c, type, depth, object, overrun);
        if (!fault.empty()) {
            return fault;
        }
        i += type == PROPERTY_ID ? 0 : 1;
    }
    return "";
}

// ---------------------------------------------------------------------------------------------
// WAV, as load_wav reads it: "RIFF", a length it ignores, "WAVE", then chunks of a 4-byte id and
// a 4-byte length, unpadded, to the end of the file. A "data" chunk is read with the format of
// the last "fmt " chunk before it.

constexpr std::size_t RIFF_HEADER_BYTES = 12;
constexpr std::size_t CHUNK_ID_BYTES = 4;
constexpr std::size_t RIFF_FORM_AT = 8;
constexpr std::size_t CHUNK_HEADER_BYTES = 8;
constexpr std::size_t FORMAT_BYTES = 16;
constexpr uint32_t PCM_FORMAT = 1;

struct sound_format {
    bool seen;
    uint32_t bits;
};

std::string format_fault(cursor c, sound_format &format) {
    if (!c.has(FORMAT_BYTES)) {
        return "sound format is cut short";
    }
    uint32_t code = c.le16();
    uint32_t channels = c.le16();
    uint32_t rate = c.le32();
    c.le32(); // bytes per second
    c.le16(); // bytes per frame
    uint32_t bits = c.le16();
    if (code != PCM_FORMAT) {
        return "sound is not PCM";
    }
    if (channels == 2) {
        return "sound is stereo, needs one channel";
    }
    if (channels != 1) {
        return "sound has " + std::to_string(channels) + " channels, needs one";
    }
    if (bits != 8 && bits != 16) {
        return "sound is " + std::to_string(bits) + " bits, needs 8 or 16";
    }
    if (rate == 0 || rate > MAX_SOUND_RATE) {
        return "sound rate of " + std::to_string(rate) + " Hz, needs 1 to " +
               std::to_string(MAX_SOUND_RATE);
    }
    format = {true, bits};
    return "";
}

std::string sound_data_fault(std::size_t length, const sound_format &format) {
    if (!format.seen) {
        return "sound data comes before its format";
    }
    return length / (format.bits / 8) == 0 ? "sound has no samples" : "";
}

bool ends_with(const char *name, const char *ending) {
    std::size_t n = std::strlen(name);
    std::size_t e = std::strlen(ending);
    return n >= e && std::strcmp(name + n - e, ending) == 0;
}

// Reads the file into asset_bytes; one byte more than the limit tells a file that is too big.
std::string read_asset(const char *name) {
    std::FILE *file = std::fopen(name, "rb");
    if (file == nullptr) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    asset_byte_count = std::fread(asset_bytes, 1, MAX_ASSET_BYTES, file);
    bool more = asset_byte_count == MAX_ASSET_BYTES && std::fgetc(file) != EOF;
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return "cannot be read";
    }
    constexpr std::size_t MIB = 1024 * 1024;
    return more ? "file is larger than " + std::to_string(MAX_ASSET_BYTES / MIB) + " MiB" : "";
}

} // namespace

std::string pcx_bytes_fault(const unsigned char *bytes, std::size_t size) {
    if (size == 0) {
        return EMPTY;
    }
    if (bytes[0] != PCX_MAKER) {
        return "not a PCX picture";
    }
    if (size < PCX_HEADER_BYTES) {
        return CUT_SHORT;
    }
    cursor c{bytes, 0, size};
    long line = 0;
    std::string fault = pcx_header_fault(c, line);
    if (!fault.empty()) {
        return fault;
    }
    c.pos = PCX_HEADER_BYTES;
    for (int y = 0; y < FIELD_H; y++) {
        if (!pcx_row_fits(c, line)) {
            return "picture data is cut short";
        }
    }
    return pcx_palette_fault(c);
}

std::string datafile_bytes_fault(const unsigned char *bytes, std::size_t size) {
    if (size == 0) {
        return EMPTY;
    }
    cursor c{bytes, 0, size};
    if (!c.has(2 * sizeof(uint32_t))) {
        return "not a data file";
    }
    uint32_t magic = c.be32();
    if (magic == PACKED_FILE_MAGIC) {
        return "packed data file; save it unpacked";
    }
    if (magic != PLAIN_FILE_MAGIC || c.be32() != DATAFILE_MAGIC) {
        return "not a data file";
    }
    return object_list_fault(c, 0, "");
}

std::string wav_bytes_fault(const unsigned char *bytes, std::size_t size) {
    if (size == 0) {
        return EMPTY;
    }
    if (size < RIFF_HEADER_BYTES) {
        bool riff = size >= CHUNK_ID_BYTES && std::memcmp(bytes, "RIFF", CHUNK_ID_BYTES) == 0;
        return riff ? CUT_SHORT : "not a WAV sound";
    }
    if (std::memcmp(bytes, "RIFF", CHUNK_ID_BYTES) != 0 ||
        std::memcmp(bytes + RIFF_FORM_AT, "WAVE", CHUNK_ID_BYTES) != 0) {
        return "not a WAV sound";
    }
    cursor c{bytes, RIFF_HEADER_BYTES, size};
    sound_format format{false, 0};
    bool data = false;
    while (c.has(1)) {
        if (!c.has(CHUNK_HEADER_BYTES)) {
            return CUT_SHORT;
        }
        const unsigned char *chunk_id = bytes + c.pos;
        c.pos += CHUNK_ID_BYTES;
        int32_t length = static_cast<int32_t>(c.le32());
        if (length < 0 || !c.has(static_cast<std::size_t>(length))) {
            return CUT_SHORT;
        }
        cursor chunk{bytes, c.pos, c.pos + static_cast<std::size_t>(length)};
        c.pos = chunk.end;
        std::string fault;
        if (std::memcmp(chunk_id, "fmt ", CHUNK_ID_BYTES) == 0) {
            fault = format_fault(chunk, format);
        } else if (std::memcmp(chunk_id, "data", CHUNK_ID_BYTES) == 0) {
            fault = sound_data_fault(static_cast<std::size_t>(length), format);
            data = true;
        }
        if (!fault.empty()) {
            return fault;
        }
    }
    return data ? "" : "sound has no data";
}

std::string file_structure_fault(const char *name) {
    std::string fault = read_asset(name);
    if (!fault.empty()) {
        return fault;
    }
    if (ends_with(name, ".pcx")) {
        return pcx_bytes_fault(asset_bytes, asset_byte_count);
    }
    if (ends_with(name, ".dat")) {
        return datafile_bytes_fault(asset_bytes, asset_byte_count);
    }
    return ends_with(name, ".wav") ? wav_bytes_fault(asset_bytes, asset_byte_count) : "";
}
