// SPDX-License-Identifier: MIT
#include "datafile_writer.h"

namespace {

constexpr int HEADER_BYTES = 6; // depth, width, height: three 16-bit words

void write_bitmap(PACKFILE *f, const BITMAP *bmp) {
    const long size = HEADER_BYTES + static_cast<long>(bmp->w) * bmp->h;
    pack_mputl(DAT_BITMAP, f);
    pack_mputl(size, f); // as stored
    pack_mputl(size, f); // positive: not compressed
    pack_mputw(bitmap_color_depth(const_cast<BITMAP *>(bmp)), f);
    pack_mputw(bmp->w, f);
    pack_mputw(bmp->h, f);
    for (int y = 0; y < bmp->h; y++) {
        pack_fwrite(bmp->line[y], bmp->w, f);
    }
}

} // namespace

bool write_bitmap_datafile(const std::string &path, const std::vector<const BITMAP *> &objects) {
    // "!" adds the plain-file magic that load_datafile expects before "ALL.".
    PACKFILE *f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
    if (f == nullptr) {
        return false;
    }
    pack_mputl(DAT_MAGIC, f);
    pack_mputl(static_cast<long>(objects.size()), f);
    for (const BITMAP *bmp : objects) {
        write_bitmap(f, bmp);
    }
    const bool failed = pack_ferror(f) != 0;
    return pack_fclose(f) == 0 && !failed;
}
