#!/bin/sh
# Builds the three plug-ins into dist/.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES
cmake -S . -B build/plugins -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF
cmake --build build/plugins -j "$(nproc)"
cmake --install build/plugins --prefix dist
ls -l dist
