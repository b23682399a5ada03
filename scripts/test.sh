#!/bin/sh
# Builds the plug-ins, the stand-ins and the tests, and runs every test.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $TEST_PACKAGES
build_windows build/win ON
# One prefix for the whole run, made before tests start side by side.
WINEPREFIX="$PWD/build/win/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
# A short run of every native fuzz target, so that a regression fails here too.
scripts/fuzz.sh 25
# Wine now and then dies of SIGSEGV while a test process exits, after the test
# has passed; a test that fails for a reason of ours fails the second time too.
# A first failure's output stays in the log.
ctest --test-dir build/win -j "$(nproc)" --output-on-failure --timeout 600 --repeat until-pass:2
