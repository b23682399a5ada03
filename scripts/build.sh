#!/bin/sh
# Builds the three plug-ins into dist/, with their checksums in dist/SHA256SUMS,
# and the tbx tool with the accounting allocator into dist/tools/.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $BUILD_PACKAGES
build_windows build/plugins OFF
rm -f dist/*.tbx dist/SHA256SUMS
cmake --install build/plugins --prefix dist
(cd dist && sha256sum *.tbx > SHA256SUMS)
ls -l dist
