#!/bin/sh
# tbx in Wine on the Unix side of its files: a replaced file keeps its mode,
# a read-only one is refused, a link is written through and kept, Ctrl+C
# removes the temporary file, and output that cannot be written (a full disk,
# a closed pipe) ends tbx with exit code 3. Meaningful as root too: Wine takes
# a file without write bits for read-only whoever runs it.
#
# FileModes.sh BUILD_DIR
set -eu
build_dir=$(cd "$1" && pwd)
run() { "$build_dir/wine-run" "$build_dir/bin/tbx.exe" "$@"; }
plugin="Z:$build_dir/bin/plugins/CountedWide.tbx"

work=$(mktemp -d /tmp/tbx-file-modes.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
pass() { echo "ok   $1"; }
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }
mode() { stat -c %a "$1"; }
bytes() { od -An -tx1 "$1" | tr -d ' \n'; }
fresh() { printf '\002A\000B\000' >"$1"; chmod "$2" "$1"; }

# Modes, written over in place and as OUT. Wine shows only whether others may
# read, so group bits follow the others'.
for case in 600:--in-place:600 600:-o:600 644:--in-place:644 644:-o:644 640:--in-place:600; do
  old=${case%%:*}; rest=${case#*:}; how=${rest%%:*}; want=${rest#*:}
  fresh data.bin 644
  fresh kept.bin "$old"
  if [ "$how" = --in-place ]; then run patch "$plugin" kept.bin 0 u:Z --in-place >/dev/null
  else run patch "$plugin" data.bin 0 u:Z -o kept.bin >/dev/null; fi
  check "mode $old with $how comes back as $want (is $(mode kept.bin))" '[ "$(mode kept.bin)" = "$want" ]'
  check "mode $old with $how: the new bytes are there" '[ "$(bytes kept.bin)" = 015a004200 ]'
done

# A file without write bits is refused, as OUT and as FILE itself.
fresh data.bin 644
fresh locked.bin 444
status=0; run patch "$plugin" data.bin 0 u:Z -o locked.bin >/dev/null 2>err.txt || status=$?
check "a read-only OUT is refused with exit code 2 (was $status)" '[ $status = 2 ]'
check "a read-only OUT is named so: $(cat err.txt)" 'grep -q "locked.bin is read-only; nothing was written" err.txt'
status=0; run patch "$plugin" locked.bin 0 u:Z --in-place >/dev/null 2>err.txt || status=$?
check "a read-only FILE with --in-place is refused with exit code 2 (was $status)" '[ $status = 2 ]'
check "the read-only file is unchanged, mode 444" '[ "$(bytes locked.bin)" = 0241004200 ] && [ "$(mode locked.bin)" = 444 ]'

# Through a link, the file it points to is written, and the link stays.
mkdir -p real
fresh real/target.bin 600
ln -s real/target.bin link.bin
run patch "$plugin" link.bin 0 u:Q --in-place >/dev/null
check "--in-place through a link keeps the link" '[ -L link.bin ] && [ "$(readlink link.bin)" = real/target.bin ]'
check "--in-place through a link writes the file it points to" '[ "$(bytes real/target.bin)" = 0151004200 ]'
check "the file the link points to keeps mode 600" '[ "$(mode real/target.bin)" = 600 ]'
fresh data.bin 644
run patch "$plugin" data.bin 0 u:R -o link.bin >/dev/null
check "-o onto a link writes the file it points to" '[ -L link.bin ] && [ "$(bytes real/target.bin)" = 0152004200 ]'
check "no temporary file is left" '[ -z "$(find . -name "*.tmp")" ]'

# Ctrl+C while the copy of a large file is written removes the temporary file,
# which is named after OUT, and tbx does not end with 0.
truncate -s 400M large.bin
# A command put in the background by a script starts with SIGINT ignored.
env --default-signal=INT "$build_dir/wine-run" "$build_dir/bin/tbx.exe" patch "$plugin" large.bin 0 u:Z -o out.bin \
  >/dev/null 2>&1 &
pid=$!
seen=""
for _ in $(seq 1 1000); do
  seen=$(find . -maxdepth 1 -name 'out.bin.tbx-*.tmp')
  [ -n "$seen" ] && break
  sleep 0.01
done
check "the temporary file is named after OUT: ${seen:-none seen}" 'printf "%s" "$seen" | grep -Eq "^\./out\.bin\.tbx-[0-9]+(-[0-9]+)?\.tmp$"'
kill -INT "$pid" 2>/dev/null || true
status=0; wait "$pid" || status=$?
check "an interrupted patch does not end with 0 (ended with $status)" '[ $status != 0 ]'
check "Ctrl+C removes the temporary file and writes no OUT" '[ -z "$(find . -name "out.bin*")" ]'
rm -f large.bin

# Output that cannot be written.
head -c 4194304 /dev/urandom >random.bin
status=0; run walk "$plugin" random.bin >/dev/full 2>err.txt || status=$?
check "walk into /dev/full ends with exit code 3 (was $status)" '[ $status = 3 ]'
check "walk into /dev/full says so in one line: $(cat err.txt)" '[ "$(wc -l <err.txt)" = 1 ] && grep -q "cannot write to stdout" err.txt'
{ status=0; run walk "$plugin" random.bin 2>err.txt || status=$?; echo $status >status.txt; } | head -2 >/dev/null
status=$(cat status.txt)
check "walk into a pipe closed after two lines ends with exit code 3 (was $status)" '[ "$status" = 3 ]'
check "walk into a closed pipe says so: $(cat err.txt)" 'grep -q "stdout was closed" err.txt'
# A dump of many pieces, written by a thread of its own while the next are
# made, onto a full disk: a dump is named by its extension, so through a link.
ln -s /dev/full full.po
status=0; run dump "$plugin" random.bin --walk 0.. -o full.po >/dev/null 2>err.txt || status=$?
check "a dump into /dev/full ends with exit code 3 (was $status)" '[ $status = 3 ]'
check "a dump into /dev/full says so in one line: $(cat err.txt)" '[ "$(wc -l <err.txt)" = 1 ] && grep -q "cannot write full.po" err.txt'

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all file mode checks pass"
