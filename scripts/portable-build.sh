#!/bin/sh
# SPDX-License-Identifier: MIT
# The inside of make portable, run by scripts/make-portable.sh in a clean Debian 11 chroot:
# builds the game from the release tarball under a fixed path, lays out the portable folder
# (launcher, game, data, the Allegro library and its sound module from Debian 11's packages
# with their copyright files, licence, icons, desktop entry, man page, README) and packs it.
# The same source and chroot give the same bytes: fixed paths, mapped out of the binary,
# SOURCE_DATE_EPOCH, sorted names, fixed owners and modes, gzip without a name or a time.
#   portable-build.sh SOURCE_TARBALL VERSION OUTPUT_TARBALL
set -eu

source_tarball=$1
version=$2
output=$3
: "${SOURCE_DATE_EPOCH:?make-portable passes the time of the last commit}"

name=kill-plovek-bug
multiarch=x86_64-linux-gnu
src=/build/$name-$version
top=$name-$version-linux-x86_64
stage=/build/stage
folder=/build/tree/$top

rm -rf "$src" "$stage" /build/tree
tar -C /build -xzf "$source_tarball"

# The C++ runtime goes into the binary; the bundled library is found beside it through the
# binary's run path. The package build's reasons for no -Werror hold here too: an older
# compiler's warnings are no fault of the code.
cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF -DKPB_BENCH=OFF -DKPB_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src=." \
    -DCMAKE_EXE_LINKER_FLAGS="-static-libstdc++ -static-libgcc -Wl,--as-needed" \
    -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON '-DCMAKE_INSTALL_RPATH=$ORIGIN/../lib' >/dev/null
cmake --build "$src/build" -j "$(nproc)"
cmake --install "$src/build" --prefix "$stage" --strip >/dev/null

mkdir -p "$folder/bin" "$folder/data" "$folder/lib/allegro" "$folder/share/applications" \
    "$folder/share/man/man6"
cp "$stage/libexec/$name/$name" "$folder/bin/$name"
cp "$stage/share/$name/"* "$folder/data/"
cp -r "$stage/share/icons" "$folder/share/"
cp "$stage/share/man/man6/$name.6" "$folder/share/man/man6/"
# The entry as it is in the folder names the program by its name; --install writes the full
# path of this folder's launcher into the copy it puts in the menu.
sed 's|^Exec=.*|Exec=kill-plovek-bug|' "$stage/share/applications/$name.desktop" \
    >"$folder/share/applications/$name.desktop"
cp "$src/LICENSE" "$src/dist/portable/README" "$folder/"

# The launcher of make install, laid out for this folder, with the portable part after the
# line that names the game.
grep -q '^game=' "$src/dist/$name.in" || {
    echo "portable-build: no game= line in dist/$name.in to put the portable part after" >&2
    exit 1
}
sed 1d "$src/dist/portable/launcher.sh" >/build/launcher-part
sed -e 's|@LAUNCHER_TO_DATA@|data|' -e "s|@LAUNCHER_TO_GAME@|bin/$name|" \
    -e '/^game=/r /build/launcher-part' "$src/dist/$name.in" >"$folder/$name"
chmod 755 "$folder/$name" "$folder/bin/$name"

# The library and the one module the game can use, as Debian 11 ships them; DGA 2 is left
# out (it needs root and a library desktops no longer have), as are the MIDI and other drivers.
library=$(readlink -f /usr/lib/$multiarch/liballeg.so.4.4)
modules=$(dirname "$(readlink -f /usr/lib/$multiarch/allegro/*/alleg-alsadigi.so)")
cp "$library" "$folder/lib/liballeg.so.4.4"
cp "$modules/alleg-alsadigi.so" "$folder/lib/allegro/"
cp "$src/dist/portable/modules.lst" "$folder/lib/allegro/"
chmod 644 "$folder/lib/liballeg.so.4.4" "$folder/lib/allegro/alleg-alsadigi.so"

# The copyright files of every package whose code is in the folder, and their versions.
packages="liballegro4.4"
for static in libstdc++.a libgcc.a libgcc_eh.a; do
    file=$(g++ -print-file-name="$static")
    packages="$packages $(dpkg -S "$(readlink -f "$file")" | cut -d: -f1)"
done
packages=$(printf '%s\n' $packages | sort -u)
for package in $packages; do
    mkdir -p "$folder/share/doc/$package"
    cp "$(readlink -f "/usr/share/doc/$package/copyright")" "$folder/share/doc/$package/copyright"
done
{
    echo "Debian 11 packages whose code this folder holds (the game built with g++ $(g++ -dumpfullversion)):"
    dpkg-query -W -f='${Package} ${Version}\n' $packages
} >"$folder/share/doc/PACKAGES"

mkdir -p "$(dirname "$output")"
tar -C /build/tree --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" --mode='u=rwX,go=rX' -cf - "$top" | gzip -9 -n >"$output"
