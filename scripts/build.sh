#!/bin/sh
# Builds the three plug-ins into dist/.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES
build_windows build/plugins OFF
cmake --install build/plugins --prefix dist
ls -l dist
