// SPDX-License-Identifier: MIT
// File check, data files: the object walk of load_datafile, over plain or packed bytes.
//
// The walk reads the file forward, the way the library's packfile hands it to the loader: a
// packed file (magic "slh!") or a packed object (negative size) is unpacked as it is read by
// the library's own LZSS decoder, a few KiB at a time, so checking never holds more than the
// file's own bytes. Every object type that load_datafile has a loader for is followed as far as
// that loader trusts the bytes; any other type is kept as raw bytes and needs only its size.
#include "assets/file_check.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>

namespace {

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
constexpr uint32_t COMPILED_ID = word(DAT_C_SPRITE);
constexpr uint32_t MODE_X_COMPILED_ID = word(DAT_XC_SPRITE);
constexpr uint32_t RLE_ID = word(DAT_RLE_SPRITE);
constexpr uint32_t FONT_ID = word(DAT_FONT);
constexpr uint32_t MIDI_ID = word(DAT_MIDI);
constexpr uint32_t SAMPLE_ID = word(DAT_SAMPLE);
constexpr uint32_t END_MARK_ID = word(DAT_END);

// The library's LZSS turns one flag byte and eight two-byte references into at most 8 x 18
// bytes, so a packed stream unpacks to less than 9 times its own size.
constexpr std::size_t LZSS_MOST_GROWTH = 9;
constexpr std::size_t UNPACK_BLOCK = 4096;
// Type, stored size and size: the least an object takes.
constexpr std::size_t OBJECT_HEADER_BYTES = 12;

// ---------------------------------------------------------------------------------------------
// Streams.

// The library's LZSS decoder starts writing its 4096-byte ring at 4078 and zeroes only the
// bytes before that: a reference among the first 18 bytes out may read ring bytes that were
// never written, whatever the heap held, so the loader would unpack other bytes than the check.
// This watches the packed bytes as the decoder takes them, for such a reference.
constexpr unsigned RING_BYTES = 4096;
constexpr unsigned RING_START = 4078;
constexpr unsigned RING_UNSET = RING_BYTES - RING_START;
constexpr unsigned REFERENCE_LEAST = 3;

struct ring_watch {
    unsigned out = 0;   // bytes unpacked so far, counted up to RING_UNSET
    unsigned flags = 0; // the item flags left of the last flag byte
    unsigned flags_left = 0;
    int reference_low = -1; // the first byte of a reference, while its second is awaited
    bool unsteady = false;

    void take(unsigned c) {
        if (out >= RING_UNSET) {
            return;
        }
        if (reference_low >= 0) {
            const unsigned from = static_cast<unsigned>(reference_low) | (c & 0xF0) << 4;
            for (unsigned k = 0; k < (c & 0x0F) + REFERENCE_LEAST && out < RING_UNSET; k++) {
                const unsigned at = (from + k) % RING_BYTES;
                unsteady = unsteady || (at >= RING_START && at - RING_START >= out);
                out++;
            }
            reference_low = -1;
        } else if (flags_left == 0) {
            flags = c;
            flags_left = 8;
        } else {
            const bool literal = (flags & 1) != 0;
            flags >>= 1;
            flags_left--;
            out += literal ? 1 : 0;
            reference_low = literal ? -1 : static_cast<int>(c);
        }
    }
};

// A data file's bytes in the order the loader reads them: the file's own bytes, or what the
// library's LZSS unpacks from another stream's bytes up to `from_end`.
struct stream {
    const unsigned char *bytes = nullptr;
    std::size_t size = 0;
    stream *from = nullptr;
    std::size_t from_end = 0;
    PACKFILE *packed = nullptr;
    LZSS_UNPACK_DATA *unpack = nullptr;
    std::size_t pos = 0;
    bool dry = false; // a read found fewer bytes than it asked for
    ring_watch ring;
};

std::size_t stream_read(stream &s, unsigned char *out, std::size_t n);

// The packed bytes reach the LZSS decoder through a packfile of our own over the source stream.
int packed_getc(void *user) {
    stream &s = *static_cast<stream *>(user);
    unsigned char b = 0;
    if (s.from->pos >= s.from_end || stream_read(*s.from, &b, 1) != 1) {
        return EOF;
    }
    s.ring.take(b);
    return b;
}
long packed_fread(void *out, long n, void *user) {
    stream &s = *static_cast<stream *>(user);
    std::size_t room = s.from_end - s.from->pos;
    std::size_t want = static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room;
    unsigned char *bytes = static_cast<unsigned char *>(out);
    const std::size_t got = stream_read(*s.from, bytes, want);
    for (std::size_t i = 0; i < got; i++) {
        s.ring.take(bytes[i]);
    }
    return static_cast<long>(got);
}
int packed_feof(void *user) {
    stream &s = *static_cast<stream *>(user);
    return s.from->pos >= s.from_end || s.from->dry;
}
int no_close(void *) {
    return 0;
}
int no_ungetc(int, void *) {
    return EOF;
}
int no_putc(int, void *) {
    return EOF;
}
long no_fwrite(const void *, long, void *) {
    return 0;
}
int no_fseek(void *, int) {
    return -1;
}
int no_error(void *) {
    return 0;
}
PACKFILE_VTABLE PACKED_SOURCE = {no_close,  packed_getc, no_ungetc,   packed_fread, no_putc,
                                 no_fwrite, no_fseek,    packed_feof, no_error};

std::size_t stream_read(stream &s, unsigned char *out, std::size_t n) {
    std::size_t got = 0;
    if (s.from == nullptr) {
        got = s.pos <= s.size && n <= s.size - s.pos ? n : s.size - s.pos;
        std::copy(s.bytes + s.pos, s.bytes + s.pos + got, out);
    } else {
        while (got < n) {
            int ask = static_cast<int>(std::min(n - got, UNPACK_BLOCK));
            int put = lzss_read(s.packed, s.unpack, ask, out + got);
            if (put <= 0) {
                break;
            }
            got += static_cast<std::size_t>(put);
        }
    }
    s.pos += got;
    s.dry = s.dry || got < n;
    return got;
}

// A stream unpacked from `from`, from its position to `from_end`, for as long as it lives.
class unpacked {
  public:
    unpacked(stream &from, std::size_t from_end) {
        s.from = &from;
        s.from_end = from_end;
        s.packed = pack_fopen_vtable(&PACKED_SOURCE, &s);
        s.unpack = create_lzss_unpack_data();
    }
    ~unpacked() {
        if (s.unpack != nullptr) {
            free_lzss_unpack_data(s.unpack);
        }
        if (s.packed != nullptr) {
            pack_fclose(s.packed);
        }
    }
    unpacked(const unpacked &) = delete;
    unpacked &operator=(const unpacked &) = delete;
    bool ready() const {
        return s.packed != nullptr && s.unpack != nullptr;
    }
    stream s;
};

constexpr const char *UNSTEADY = "packed data reads bytes it never wrote";

// A read position in one stream, bounded by the end of the chunk being read.
struct reader {
    stream &s;
    std::size_t end;

    std::size_t left() const {
        return end - s.pos;
    }
    bool take(unsigned char *out, std::size_t n) {
        return n <= left() && stream_read(s, out, n) == n;
    }
    bool skip(std::size_t n) {
        unsigned char scratch[UNPACK_BLOCK];
        while (n > 0) {
            std::size_t step = std::min(n, sizeof scratch);
            if (!take(scratch, step)) {
                return false;
            }
            n -= step;
        }
        return true;
    }
    bool be16(uint32_t &v) {
        unsigned char b[2];
        if (!take(b, 2)) {
            return false;
        }
        v = static_cast<uint32_t>(b[0] << 8 | b[1]);
        return true;
    }
    bool be32(uint32_t &v) {
        uint32_t hi = 0;
        uint32_t lo = 0;
        bool ok = be16(hi) && be16(lo);
        v = hi << 16 | lo;
        return ok;
    }
    // Little-endian words of `bytes` bytes, as the RLE sprite loader reads its runs.
    bool le(std::size_t bytes, int32_t &v) {
        unsigned char b[4] = {};
        if (!take(b, bytes)) {
            return false;
        }
        uint32_t u = b[0] | b[1] << 8 | static_cast<uint32_t>(b[2]) << 16 |
                     static_cast<uint32_t>(b[3]) << 24;
        v = bytes == 1   ? static_cast<int8_t>(u)
            : bytes == 2 ? static_cast<int16_t>(u)
                         : static_cast<int32_t>(u);
        return true;
    }
};

// A read that failed: the file ran out, or the chunk did.
std::string short_fault(const reader &r, const std::string &object, const std::string &what) {
    return r.s.dry ? "file is cut short" : object + ": " + what + " runs past its end";
}

std::string size_text(long w, long h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

int16_t as_short(uint32_t v) {
    return static_cast<int16_t>(v);
}

// ---------------------------------------------------------------------------------------------
// Objects, type by type.

// Bytes per stored pixel by depth word; 0 for a depth the loader cannot take. -32 is RGBA, four
// bytes; 32 without alpha is stored as three.
long pixel_bytes(int depth) {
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

struct picture_header {
    int depth;
    long w;
    long h;
    long pixel;
};

std::string picture_header_fault(reader &r, const std::string &object, const char *kind,
                                 picture_header &p) {
    uint32_t depth = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    if (!r.be16(depth) || !r.be16(w) || !r.be16(h)) {
        return short_fault(r, object, std::string(kind) + " header");
    }
    p = {as_short(depth), static_cast<long>(w), static_cast<long>(h), pixel_bytes(as_short(depth))};
    if (p.pixel == 0) {
        return object + ": " + kind + " of " + std::to_string(p.depth) +
               " bits per pixel, needs 8, 15, 16, 24 or 32";
    }
    if (p.w == 0 || p.h == 0) {
        return object + ": " + kind + " of " + size_text(p.w, p.h) + " is empty";
    }
    return "";
}

// Bitmaps and compiled sprites: the header, then every pixel row after row.
std::string bitmap_fault(reader &r, const std::string &object) {
    picture_header p{};
    std::string fault = picture_header_fault(r, object, "bitmap", p);
    if (!fault.empty()) {
        return fault;
    }
    std::size_t needs = static_cast<std::size_t>(p.w * p.h * p.pixel);
    if (needs > r.left()) {
        return object + ": bitmap of " + size_text(p.w, p.h) + " needs " + std::to_string(needs) +
               " bytes, has " + std::to_string(r.left());
    }
    return r.skip(needs) ? "" : short_fault(r, object, "bitmap");
}

// Run-length rows as the RLE loader reads them: per row, counts until the row's end marker; a
// positive count is followed by that many pixels, a negative one skips. The loader writes the
// runs into the stated size unchecked and then draws the sprite to convert it, so the runs
// must fit that size and cover each row exactly.
struct rle_form {
    std::size_t count_bytes; // as stored
    int32_t row_end;
    std::size_t unit_bytes; // of a count or pixel in memory
};

rle_form rle_form_of(const picture_header &p) {
    if (p.depth == 8) {
        return {1, 0, 1};
    }
    if (p.pixel == 2) {
        return {2, static_cast<int16_t>(MASK_COLOR_16), 2};
    }
    return {4, MASK_COLOR_32, 4};
}

std::string rle_row_fault(reader &r, const std::string &object, const picture_header &p,
                          const rle_form &form, std::size_t &units) {
    long x = 0;
    for (;;) {
        int32_t count = 0;
        if (!r.le(form.count_bytes, count)) {
            return short_fault(r, object, "RLE sprite");
        }
        units++;
        if (count == form.row_end) {
            return x == p.w ? ""
                            : object + ": RLE sprite row of " + std::to_string(x) +
                                  " pixels, needs " + std::to_string(p.w);
        }
        long run = count < 0 ? -static_cast<long>(count) : count;
        if (run > p.w - x) {
            return object + ": RLE sprite row runs past its width";
        }
        x += run;
        if (count > 0) {
            units += static_cast<std::size_t>(count);
            if (!r.skip(static_cast<std::size_t>(count * p.pixel))) {
                return short_fault(r, object, "RLE sprite");
            }
        }
    }
}

// The loader allocates the stated size before it reads a run. In memory a run takes at most
// twice its stored bytes (three-byte pixels become four), so a larger size is a damaged one.
constexpr std::size_t RLE_MOST_GROWTH = 2;

std::string rle_fault(reader &r, const std::string &object) {
    const std::size_t start = r.s.pos;
    picture_header p{};
    std::string fault = picture_header_fault(r, object, "RLE sprite", p);
    uint32_t size = 0;
    if (fault.empty() && !r.be32(size)) {
        fault = short_fault(r, object, "RLE sprite header");
    }
    if (!fault.empty()) {
        return fault;
    }
    const rle_form form = rle_form_of(p);
    std::size_t units = 0;
    for (long y = 0; y < p.h && fault.empty(); y++) {
        fault = rle_row_fault(r, object, p, form, units);
    }
    const std::size_t needs = units * form.unit_bytes;
    if (fault.empty() && (needs > size || size > RLE_MOST_GROWTH * (r.end - start))) {
        fault = object + ": RLE sprite of " + std::to_string(needs) + " bytes, states " +
                std::to_string(static_cast<int32_t>(size));
    }
    return fault;
}

// Fonts in the four forms the font loader reads: fixed 8x8 and 8x16 (95 glyphs), proportional
// (95 glyphs of 8-bit pixels), and ranges of mono or 8-bit glyphs. Range flag 1 is mono, 0 and
// 8 are 8-bit; the loader crashes on any other.
constexpr long OLD_FONT_GLYPHS = 95;
constexpr unsigned MONO_RANGE = 1;
constexpr unsigned COLOUR_RANGE = 0;
constexpr unsigned COLOUR_RANGE_8 = 8;
constexpr std::size_t GLYPH_HEADER_BYTES = 4;
constexpr std::size_t RANGE_HEADER_BYTES = 9;

std::string glyphs_fault(reader &r, const std::string &object, long glyphs, bool mono) {
    if (static_cast<std::size_t>(glyphs) > r.left() / GLYPH_HEADER_BYTES) {
        return object + ": font range of " + std::to_string(glyphs) + " glyphs runs past its end";
    }
    for (long g = 0; g < glyphs; g++) {
        uint32_t w = 0;
        uint32_t h = 0;
        if (!r.be16(w) || !r.be16(h)) {
            return short_fault(r, object, "font");
        }
        // The loader's glyph bitmaps go wrong on an empty side (an allocation of -900 MB).
        if (as_short(w) <= 0 || as_short(h) <= 0) {
            return object + ": font glyph of " + size_text(as_short(w), as_short(h)) + " is empty";
        }
        std::size_t row = mono ? (w + 7) / 8 : w;
        if (!r.skip(row * h)) {
            return short_fault(r, object, "font");
        }
    }
    return "";
}

std::string ranges_fault(reader &r, const std::string &object) {
    uint32_t ranges = 0;
    if (!r.be16(ranges)) {
        return short_fault(r, object, "font");
    }
    if (ranges == 0) {
        return object + ": font has no glyphs";
    }
    for (uint32_t i = 0; i < ranges; i++) {
        unsigned char flag = 0;
        uint32_t start = 0;
        uint32_t last = 0;
        if (!r.take(&flag, 1) || !r.be32(start) || !r.be32(last)) {
            return short_fault(r, object, "font");
        }
        if (flag != MONO_RANGE && flag != COLOUR_RANGE && flag != COLOUR_RANGE_8) {
            return object + ": font range of form " + std::to_string(flag) + ", needs 0, 1 or 8";
        }
        if (static_cast<int32_t>(start) < 0 ||
            static_cast<int32_t>(last) < static_cast<int32_t>(start)) {
            return object + ": font range " + std::to_string(static_cast<int32_t>(start)) + " to " +
                   std::to_string(static_cast<int32_t>(last));
        }
        std::string fault =
            glyphs_fault(r, object, static_cast<long>(last - start) + 1, flag == MONO_RANGE);
        if (!fault.empty()) {
            return fault;
        }
    }
    return "";
}

std::string font_fault(reader &r, const std::string &object) {
    uint32_t form = 0;
    if (!r.be16(form)) {
        return short_fault(r, object, "font");
    }
    constexpr int FIXED_8 = 8;
    constexpr int FIXED_16 = 16;
    constexpr int PROPORTIONAL = -1;
    constexpr int RANGES = 0;
    switch (as_short(form)) {
    case FIXED_8:
    case FIXED_16:
        return r.skip(OLD_FONT_GLYPHS * as_short(form)) ? "" : short_fault(r, object, "font");
    case PROPORTIONAL:
        return glyphs_fault(r, object, OLD_FONT_GLYPHS, false);
    case RANGES:
        return ranges_fault(r, object);
    default:
        return object + ": font of form " + std::to_string(as_short(form)) +
               ", needs 8, 16, -1 or 0";
    }
}

// MIDI: the beat divisions, then 32 tracks, each a length and that many bytes.
constexpr int TUNE_TRACKS = 32;

std::string midi_fault(reader &r, const std::string &object) {
    uint32_t divisions = 0;
    if (!r.be16(divisions)) {
        return short_fault(r, object, "MIDI tune");
    }
    for (int t = 0; t < TUNE_TRACKS; t++) {
        uint32_t length = 0;
        if (!r.be32(length)) {
            return short_fault(r, object, "MIDI tune");
        }
        if (static_cast<int32_t>(length) < 0) {
            return object + ": MIDI track " + std::to_string(t) + " of length " +
                   std::to_string(static_cast<int32_t>(length));
        }
        if (!r.skip(length)) {
            return short_fault(r, object, "MIDI tune");
        }
    }
    return "";
}

std::string sample_fault(reader &r, const std::string &object) {
    uint32_t bits_word = 0;
    uint32_t rate = 0;
    uint32_t length = 0;
    if (!r.be16(bits_word) || !r.be16(rate) || !r.be32(length)) {
        return short_fault(r, object, "sample header");
    }
    int bits = as_short(bits_word);
    std::size_t channels = bits < 0 ? 2 : 1;
    bits = bits < 0 ? -bits : bits;
    if (bits != 8 && bits != 16) {
        return object + ": sample of " + std::to_string(bits) + " bits, needs 8 or 16";
    }
    if (length == 0) {
        return object + ": sample is empty";
    }
    std::size_t needs = static_cast<std::size_t>(length) * channels * (bits / 8);
    if (needs > r.left()) {
        return object + ": sample of length " + std::to_string(length) + " needs " +
               std::to_string(needs) + " bytes, has " + std::to_string(r.left());
    }
    return r.skip(needs) ? "" : short_fault(r, object, "sample");
}

std::string object_list_fault(reader &r, int depth, const std::string &path);

// The contents of one object, in the chunk that `r` ends at.
std::string contents_fault(reader &r, uint32_t type, int depth, const std::string &object) {
    switch (type) {
    case END_MARK_ID: // the library's empty loader slots carry it: a null loader
        return object + " has the end marker as its type";
    case BITMAP_ID:
    case COMPILED_ID:
    case MODE_X_COMPILED_ID:
        return bitmap_fault(r, object);
    case RLE_ID:
        return rle_fault(r, object);
    case FONT_ID:
        return font_fault(r, object);
    case MIDI_ID:
        return midi_fault(r, object);
    case SAMPLE_ID:
        return sample_fault(r, object);
    case FILE_ID:
        if (depth >= MAX_DATAFILE_NESTING) {
            return object.substr(0, object.find('.')) + ": data files nested more than " +
                   std::to_string(MAX_DATAFILE_NESTING) + " deep";
        }
        return object_list_fault(r, depth + 1, object + ".");
    default:
        return ""; // kept as raw bytes: its size is all that matters
    }
}

// Properties (name, origin...) come before their object: type, size, text.
std::string property_fault(reader &r, const std::string &object, const std::string &overrun) {
    uint32_t type = 0;
    uint32_t size = 0;
    if (!r.be32(type) || !r.be32(size)) {
        return r.s.dry ? "file is cut short" : overrun;
    }
    if (static_cast<int32_t>(size) < 0) {
        return object + ": property size " + std::to_string(static_cast<int32_t>(size)) +
               " is negative";
    }
    return r.skip(size) ? "" : (r.s.dry ? "file is cut short" : overrun);
}

// A packed object: its stored bytes unpack to `size` bytes, which hold its contents. The
// unpacked bytes must come out of the stored ones alone, every stored byte used.
std::string packed_fault(reader &r, uint32_t type, int depth, const std::string &object,
                         std::size_t stored, std::size_t size) {
    const std::size_t end = r.s.pos + stored;
    unpacked inside(r.s, end);
    if (!inside.ready()) {
        return object + ": out of memory unpacking it";
    }
    reader contents{inside.s, size};
    std::string fault = contents_fault(contents, type, depth, object);
    if (fault.empty() && !contents.skip(contents.left())) {
        fault = object + ": packed data is cut short";
    }
    if (fault.empty() && r.s.pos != end) {
        fault = object + ": packed data does not fill its stored size";
    }
    return inside.s.ring.unsteady ? object + ": " + UNSTEADY : fault;
}

std::string object_fault(reader &r, uint32_t type, int depth, const std::string &object,
                         const std::string &overrun) {
    uint32_t stored_word = 0;
    uint32_t size_word = 0;
    if (!r.be32(stored_word) || !r.be32(size_word)) {
        return r.s.dry ? "file is cut short" : overrun;
    }
    const int64_t stored = static_cast<int32_t>(stored_word);
    const int64_t size = static_cast<int32_t>(size_word);
    if (stored < 0) {
        return object + ": stored size " + std::to_string(stored) + " is negative";
    }
    if (static_cast<std::size_t>(stored) > r.left()) {
        return overrun;
    }
    if (size < 0) {
        return packed_fault(r, type, depth, object, static_cast<std::size_t>(stored),
                            static_cast<std::size_t>(-size));
    }
    if (stored != size) {
        return object + ": sizes " + std::to_string(stored) + " and " + std::to_string(size) +
               " disagree";
    }
    reader chunk{r.s, r.s.pos + static_cast<std::size_t>(stored)};
    std::string fault = contents_fault(chunk, type, depth, object);
    // The loader steps over whatever its object left unread.
    if (fault.empty() && !chunk.skip(chunk.left())) {
        fault = "file is cut short";
    }
    return fault;
}

// The count, then that many objects, each after its properties. In a nested data file `path`
// names the parent ("object 3.") and running out of room means running out of the parent.
std::string object_list_fault(reader &r, int depth, const std::string &path) {
    const std::string where = depth == 0 ? "" : path.substr(0, path.size() - 1);
    const std::string overrun =
        depth == 0 ? "file is cut short" : where + ": objects run past its end";
    uint32_t count = 0;
    if (!r.be32(count)) {
        return r.s.dry ? "file is cut short" : overrun;
    }
    if (count > r.left() / OBJECT_HEADER_BYTES) {
        return (depth == 0 ? "" : where + ": ") + "object count " + std::to_string(count) +
               " is more than the file can hold";
    }
    for (uint32_t i = 0; i < count;) {
        const std::string object = (depth == 0 ? "object " : path) + std::to_string(i);
        uint32_t type = 0;
        if (!r.be32(type)) {
            return r.s.dry ? "file is cut short" : overrun;
        }
        std::string fault = type == PROPERTY_ID ? property_fault(r, object, overrun)
                                                : object_fault(r, type, depth, object, overrun);
        if (!fault.empty()) {
            return fault;
        }
        i += type == PROPERTY_ID ? 0 : 1;
    }
    return "";
}

} // namespace

std::string datafile_bytes_fault(const unsigned char *bytes, std::size_t size) {
    if (size == 0) {
        return "file is empty";
    }
    stream file;
    file.bytes = bytes;
    file.size = size;
    reader whole{file, size};
    uint32_t magic = 0;
    if (!whole.be32(magic)) {
        return "not a data file";
    }
    if (magic == PLAIN_FILE_MAGIC) {
        uint32_t id = 0;
        if (!whole.be32(id) || id != DATAFILE_MAGIC) {
            return "not a data file";
        }
        return object_list_fault(whole, 0, "");
    }
    if (magic != PACKED_FILE_MAGIC) {
        return "not a data file";
    }
    unpacked inside(file, size);
    if (!inside.ready()) {
        return "out of memory unpacking it";
    }
    reader unpacked_file{inside.s, (size - file.pos) * LZSS_MOST_GROWTH};
    uint32_t id = 0;
    if (!unpacked_file.be32(id) || id != DATAFILE_MAGIC) {
        return inside.s.ring.unsteady ? UNSTEADY : "packed, but not a data file inside";
    }
    std::string fault = object_list_fault(unpacked_file, 0, "");
    return inside.s.ring.unsteady ? UNSTEADY : fault;
}

std::string object_type_text(uint32_t type) {
    switch (type) {
    case BITMAP_ID:
        return "a bitmap";
    case COMPILED_ID:
    case MODE_X_COMPILED_ID:
        return "a compiled sprite";
    case RLE_ID:
        return "an RLE sprite";
    case FONT_ID:
        return "a font";
    case MIDI_ID:
        return "a MIDI tune";
    case SAMPLE_ID:
        return "a sample";
    case FILE_ID:
        return "a data file";
    case word(DAT_PALETTE):
        return "a palette";
    default:
        break;
    }
    std::string id;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char c = static_cast<unsigned char>(type >> shift);
        id += c >= ' ' && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return "an object of type \"" + id + "\"";
}
