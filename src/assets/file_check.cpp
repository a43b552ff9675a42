// SPDX-License-Identifier: MIT
// File check: each asset's structure walked from its bytes, the way its loader walks it.
#include "assets/file_check.h"

#include "assets/field.h"

#include <cstdint>
#include <cstring>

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
    // One plane of 8 bits is load_pcx's 256-colour form.
    bool colours_256 = c.bytes[PCX_BITS_AT] == GAME_COLOUR_DEPTH && c.bytes[PCX_PLANES_AT] == 1;
    c.pos = PCX_XMIN_AT;
    long xmin = c.le16();
    long ymin = c.le16();
    long w = static_cast<long>(c.le16()) - xmin + 1;
    long h = static_cast<long>(c.le16()) - ymin + 1;
    std::string fault = picture_rule_fault(w, h, colours_256 ? GAME_COLOUR_DEPTH : 0);
    if (!fault.empty()) {
        return fault;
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
// WAV, as load_wav reads it: "RIFF", a length it ignores, "WAVE", then chunks of a 4-byte id and
// a 4-byte length, unpadded, to the end of the file. A "fmt " chunk is read as 16 bytes
// whatever its length says. A "data" chunk is read as whole samples of the format last read:
// the odd byte of 16-bit data stays unread, so every later chunk header starts one byte early,
// and so it does here. Each "data" chunk makes a new sample, so only one is taken.

constexpr std::size_t RIFF_HEADER_BYTES = 12;
constexpr std::size_t CHUNK_ID_BYTES = 4;
constexpr std::size_t RIFF_FORM_AT = 8;
constexpr std::size_t CHUNK_HEADER_BYTES = 8;
constexpr int32_t FORMAT_BYTES = 16;
constexpr uint32_t PCM_FORMAT = 1;

struct sound_format {
    bool seen;
    uint32_t bits;
};

std::string format_fault(cursor &c, int32_t length, sound_format &format) {
    if (length < FORMAT_BYTES || !c.has(FORMAT_BYTES)) {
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
    // The rest of a longer format chunk is skipped.
    c.pos += static_cast<std::size_t>(length - FORMAT_BYTES);
    return "";
}

// The loader reads as many whole samples as the length holds, and nothing more.
std::string sound_data_fault(cursor &c, int32_t length, const sound_format &format, bool &data) {
    if (!format.seen) {
        return "sound data comes before its format";
    }
    if (data) {
        return "sound holds more than one data chunk";
    }
    data = true;
    std::size_t samples = static_cast<std::size_t>(length) / (format.bits / 8);
    if (samples == 0) {
        return "sound has no samples";
    }
    c.pos += samples * (format.bits / 8);
    return "";
}

bool ends_with(const char *name, const char *ending) {
    std::size_t n = std::strlen(name);
    std::size_t e = std::strlen(ending);
    return n >= e && std::strcmp(name + n - e, ending) == 0;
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
    // Fewer than four bytes left end the loader's loop.
    while (c.has(CHUNK_ID_BYTES)) {
        if (!c.has(CHUNK_HEADER_BYTES)) {
            return CUT_SHORT;
        }
        const unsigned char *chunk_id = bytes + c.pos;
        c.pos += CHUNK_ID_BYTES;
        int32_t length = static_cast<int32_t>(c.le32());
        if (length < 0 || !c.has(static_cast<std::size_t>(length))) {
            return CUT_SHORT;
        }
        std::string fault;
        if (std::memcmp(chunk_id, "fmt ", CHUNK_ID_BYTES) == 0) {
            fault = format_fault(c, length, format);
        } else if (std::memcmp(chunk_id, "data", CHUNK_ID_BYTES) == 0) {
            fault = sound_data_fault(c, length, format, data);
        } else {
            c.pos += static_cast<std::size_t>(length);
        }
        if (!fault.empty()) {
            return fault;
        }
    }
    return data ? "" : "sound has no data";
}

std::string picture_rule_fault(long w, long h, int colour_depth) {
    if (colour_depth != GAME_COLOUR_DEPTH) {
        return "picture is not 256 colours";
    }
    if (w != FIELD_W || h != FIELD_H) {
        return "picture is " + std::to_string(w) + "x" + std::to_string(h) + ", needs " +
               std::to_string(FIELD_W) + "x" + std::to_string(FIELD_H);
    }
    return "";
}

std::string bytes_fault(const char *name, const unsigned char *bytes, std::size_t size) {
    if (ends_with(name, ".pcx")) {
        return pcx_bytes_fault(bytes, size);
    }
    if (ends_with(name, ".dat")) {
        return datafile_bytes_fault(bytes, size);
    }
    return ends_with(name, ".wav") ? wav_bytes_fault(bytes, size) : "";
}
