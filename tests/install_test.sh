#!/bin/sh
# Installs the build into a scratch prefix and runs the installed programs from there: the quick
# start of the README (source to HEX), the linker's streams and exit statuses, the manual pages.
# Arguments: the build directory and the source directory.
set -eu
BUILD=$1
SOURCE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
BIN=$WORK/prefix/bin
MAN=$WORK/prefix/share/man/man1
fail() { echo "install test: $*" >&2; exit 1; }

cp "$SOURCE/examples/hello.asm" "$WORK/"
cd "$WORK"
"$BIN/ma85" -Q hello.asm hello.obj -N >/dev/null || fail "ma85 failed"
"$BIN/ma85dump" hello.obj >/dev/null || fail "ma85dump failed"
"$BIN/ma85link" hello.obj || fail "ma85link failed"
printf ':10010000210F017EB7CA0E01D31123C30301764824\r\n:0D011000656C6C6F2C20383038350D0A00FE\r\n:00010001FE\r\n' > want.hex
cmp -s hello.hex want.hex || fail "hello.hex differs"

"$BIN/ma85link" --help > out.txt 2> err.txt || fail "--help status"
grep -q '^Usage: ma85link' out.txt && [ ! -s err.txt ] || fail "--help streams"
set +e
"$BIN/ma85link" --bogus hello.obj > out.txt 2> err.txt; status=$?
[ $status -eq 2 ] && [ ! -s out.txt ] && grep -q "^ma85link: unrecognized option '--bogus'" err.txt \
  || fail "usage error: status $status"
"$BIN/ma85link" missing.obj -o m.hex > out.txt 2> err.txt; status=$?
[ $status -eq 1 ] && [ ! -e m.hex ] && grep -q '^ma85link: missing.obj: No such file or directory$' err.txt \
  || fail "missing input: status $status"
set -e
ls "$WORK"/*.XXXXXX* >/dev/null 2>&1 && fail "a temporary file was left behind"

"$BIN/ma85sim" --out 11H=stdout hello.hex > out.txt || fail "ma85sim failed"
printf 'Hello, 8085\r\n' > want.txt
cmp -s out.txt want.txt || fail "ma85sim output differs"

for page in ma85 ma85dump ma85link ma85sim; do
  [ -f "$MAN/$page.1" ] || fail "no manual page $page.1"
  if command -v man >/dev/null 2>&1; then
    MANWIDTH=80 man -l "$MAN/$page.1" 2>/dev/null | grep -q "^NAME" || fail "man -l $page.1"
  fi
done
echo "install test: ok"
