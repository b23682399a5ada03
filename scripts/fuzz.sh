#!/bin/sh
# Builds the native fuzz targets and runs each for SECONDS (default 600), as
# many side by side as there are cores. Each keeps its corpus in
# build/fuzz/corpus/<target> and starts from fuzz/seeds; an input that breaks a
# target is kept in build/fuzz/artifacts. Fails when any target fails.
#
#   scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages $FUZZ_PACKAGES

seconds=${1:-600}
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"
targets=$(cat "$build/fuzz-targets.txt")

export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
# A stack recorded at each allocation and free took up to a quarter of a
# target's time, and finds nothing: a target binary run alone on an
# artifact records them again, for the report. ASAN_OPTIONS given win.
export ASAN_OPTIONS="malloc_context_size=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

start() {
  target=$1
  seeds=fuzz/seeds/$target
  [ -d "$seeds" ] || seeds=fuzz/seeds/${target%%_*}
  if [ "$target" = po_parts ]; then seeds=fuzz/seeds/read_Po; fi
  dict=""
  [ -f "$build/$target.dict" ] && dict="-dict=$build/$target.dict"
  mkdir -p "$build/corpus/$target"
  rm -f "$build/logs/$target.rc"
  (
    set +e
    # shellcheck disable=SC2086
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 $dict \
      -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$seeds" \
      >"$build/logs/$target.log" 2>&1
    echo $? >"$build/logs/$target.rc"
  ) &
}

echo "Fuzzing each target for $seconds s, $(nproc) at a time"
# shellcheck disable=SC2086
set -- $targets
while [ $# -gt 0 ]; do
  running=0
  while [ $# -gt 0 ] && [ "$running" -lt "$(nproc)" ]; do
    start "$1"
    shift
    running=$((running + 1))
  done
  wait
done

status=0
for target in $targets; do
  log=$build/logs/$target.log
  rc=$(cat "$build/logs/$target.rc" 2>/dev/null || echo "?")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$rc" = 0 ]; then
    echo "$target: ${runs:-?} runs, no fault"
  else
    echo "$target: FAILED (exit $rc); log $log"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
