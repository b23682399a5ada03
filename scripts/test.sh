#!/bin/sh
# Builds the plug-ins, the stand-ins and the tests, and runs every test.
set -eu
cd "$(dirname "$0")/.."
# Wine maps Unix file names by the locale; without a UTF-8 one (as in a fresh
# container) names in other scripts do not open.
export LC_ALL=C.UTF-8
. scripts/deps.sh
need_packages $TEST_PACKAGES
build_windows build/win ON
# One prefix for the whole run, made before tests start side by side.
WINEPREFIX="$PWD/build/win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
# A short run of every native fuzz target, so that a regression fails here too.
scripts/fuzz.sh 25
# Each test runs once: a failure that goes away when run again is still a failure.
ctest --test-dir build/win -j "$(nproc)" --output-on-failure --timeout 600
