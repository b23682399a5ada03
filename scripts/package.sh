#!/bin/sh
# Builds the plug-ins and packs dist/text-plugins-VERSION.zip: the images, the
# guide to their formats and SHA256SUMS. The tools, where dist/tools holds any,
# go into dist/text-plugins-tools-VERSION.zip with the guides to tbx and to
# translating, and a note that keeps the stand-in allocator out of the host's
# folder. The same commit gives the same
# zip bytes: fixed file times (the commit's), sorted entries, no owner fields.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $PACKAGE_PACKAGES
scripts/build.sh >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/plugins/CMakeCache.txt)
[ -n "$version" ] || { echo "no project version in build/plugins" >&2; exit 1; }
(cd dist && sha256sum -c --quiet SHA256SUMS)
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}

# pack ZIP FOLDER FILE...: the files, flat, in FOLDER inside the zip.
pack() {
  zip=$PWD/dist/$1
  staging=build/package/$2
  shift 2
  rm -rf "$staging" "$zip"
  mkdir -p "$staging"
  cp -R "$@" "$staging"
  find "$staging" -type d -exec chmod 755 {} +
  find "$staging" -type f -exec chmod 644 {} +
  find "$staging" -exec touch -h -d "@$stamp" {} +
  (cd "$staging/.." && find "$(basename "$staging")" | LC_ALL=C sort | TZ=UTC zip -X -q -@ "$zip")
  echo "$zip"
}

pack "text-plugins-$version.zip" "text-plugins-$version" dist/*.tbx dist/SHA256SUMS docs/formats.md
if [ -d dist/tools ] && [ -n "$(ls -A dist/tools)" ]; then
  pack "text-plugins-tools-$version.zip" "text-plugins-tools-$version" dist/tools/* docs/tools.txt docs/tbx.md docs/translating.md
fi
