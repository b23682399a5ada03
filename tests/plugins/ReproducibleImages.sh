#!/bin/sh
# Builds the shipped images again in a second tree, in another folder with a
# path of another length, and checks that they are byte for byte the images of
# this build, carry no symbol table, debug directory or link time, and hold no
# trace of either build folder, the source folder or the user.
#
# ReproducibleImages.sh SOURCE_DIR BUILD_DIR BUILD_TYPE
set -eu
source_dir=$1
build_dir=$2
build_type=$3
reference=$build_dir/bin/plugins

other=$(mktemp -d /tmp/text-plugins-second-tree-in-another-folder.XXXXXX)
trap 'rm -rf "$other"' EXIT
cmake -S "$source_dir" -B "$other" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE="$build_type" -DBUILD_TESTS=OFF >"$other.log" 2>&1 || { cat "$other.log"; exit 1; }
cmake --build "$other" -j 4 >>"$other.log" 2>&1 || { cat "$other.log"; exit 1; }
rm -f "$other.log"

# u32 FILE OFFSET: the little-endian 32-bit number there.
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

traces="$source_dir $build_dir $other $(basename "$build_dir") $(basename "$other") $(id -un) $(uname -n)"
[ -n "${HOME:-}" ] && [ "$HOME" != / ] && traces="$traces $HOME"
# The linker names import stubs after their archive's path, with _ for each / and .
for folder in "$build_dir" "$other"; do traces="$traces $(printf '%s' "$folder" | tr -c 'A-Za-z0-9\n' _)"; done

failures=0
fail() { echo "FAIL $1: $2"; failures=$((failures + 1)); }
compared=0
for image in "$other"/bin/plugins/*.tbx; do
  [ -e "$image" ] || break
  name=$(basename "$image")
  compared=$((compared + 1))
  cmp -s "$image" "$reference/$name" || fail "$name" "differs from $reference/$name"
  pe=$(u32 "$image" 60)
  [ "$(u32 "$image" $((pe + 8)))" = 0 ] || fail "$name" "has a link time"
  [ "$(u32 "$image" $((pe + 12)))" = 0 ] && [ "$(u32 "$image" $((pe + 16)))" = 0 ] || fail "$name" "has a symbol table"
  # Data directory 6 of the PE32 optional header, which starts 24 bytes after the signature.
  [ "$(u32 "$image" $((pe + 24 + 96 + 6 * 8 + 4)))" = 0 ] || fail "$name" "has a debug directory"
  texts=$( { i686-w64-mingw32-strings -a -n 4 "$image"; i686-w64-mingw32-strings -a -e l -n 4 "$image"; } )
  for trace in $traces; do
    if printf '%s\n' "$texts" | grep -F -q -- "$trace"; then fail "$name" "holds \"$trace\""; fi
  done
  echo "$name $(wc -c <"$image") bytes, $(sha256sum "$image" | cut -d' ' -f1)"
done
[ "$compared" -gt 0 ] || fail "second tree" "built no image"
[ "$failures" -eq 0 ] || exit 1
echo "$compared images identical from $build_dir and $other"
