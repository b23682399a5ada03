#!/bin/sh
# Builds the three plug-ins into dist/, and the tbx tool with the accounting
# allocator into dist/tools/
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES
build_windows build/plugins OFF
cmake --install build/plugins --prefix dist
ls -l dist
