#!/bin/sh
# The Windows programs under Wine: the golden cases that need neither a terminal nor POSIX-only
# names, the checks of Windows names and devices, and the bundled examples compared with the
# Linux programs' outputs.
# Arguments: the Windows build folder, the Linux build folder, the source tree.
set -eu
WINDOWS=$(cd "$1" && pwd)
LINUX=$(cd "$2" && pwd)
SOURCE=$(cd "$3" && pwd)
WORK=$(mktemp -d)
# A Wine setting of its own in the scratch folder; the server stays up for the whole run, started
# with no output of ours open, so that a program's output ends when the program does.
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT
# The new setting is made first, and everything Wine starts for it has ended, before the server
# that stays up starts.
mkdir "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
wine "$WINDOWS/ma85.exe" --version </dev/null >/dev/null 2>&1
status=0
python3 "$SOURCE/tests/programs/run_golden.py" --golden "$SOURCE/tests/golden" --runner wine \
  --ma85 "$WINDOWS/ma85.exe" --ma85link "$WINDOWS/ma85link.exe" --ma85dump "$WINDOWS/ma85dump.exe" \
  --skip "$SOURCE/tests/programs/windows-skip.txt" || status=1
python3 "$SOURCE/tests/programs/windows_cases.py" --windows "$WINDOWS" --linux "$LINUX" \
  --source "$SOURCE" --runner wine || status=1
exit $status
