#!/bin/sh
# Builds examples/board with make in a scratch copy of the tree's layout (the example beside a
# "build" folder holding the programs, as in the tree), checks the image byte for byte, then
# touches the macro library and checks that both modules are assembled again; another value of
# BOARD assembles them again too, and the same value twice only once.
# Arguments: the build folder, the source folder.
set -eu
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/examples" "$scratch/build"
cp -R "$source/examples/board" "$scratch/examples/board"
ln -s "$build/ma85" "$scratch/build/ma85"
ln -s "$build/ma85link" "$scratch/build/ma85link"
board="$scratch/examples/board"

fail() {
  echo "example board: $1" >&2
  exit 1
}

# The image for board 1, at 0100H: LXI SP,2000H; LXI H,HELLO; CALL PUTSTR; HLT; 'HI',0 then
# PUTSTR at 010DH: MOV A,M; ORA A; RZ; OUT 11H; INX H; JMP PUTSTR. The start address is START.
# Intel HEX lines end with CR LF.
printf ':10010000310020210A01CD0D01764849007EB7C893\r\n:06011000D31123C30D0111\r\n:00010001FE\r\n' \
  > "$scratch/board1.hex"
# Board 2 sends to port 21H.
printf ':10010000310020210A01CD0D01764849007EB7C893\r\n:06011000D32123C30D0101\r\n:00010001FE\r\n' \
  > "$scratch/board2.hex"

make -s -C "$board" > "$scratch/first.out" 2>&1 || { cat "$scratch/first.out" >&2; fail "the first build failed"; }
cmp "$board/board.hex" "$scratch/board1.hex" || fail "board.hex differs from the expected image"

# Nothing changed: nothing to do.
make -C "$board" > "$scratch/again.out" 2>&1 || fail "the second make failed"
if grep -q 'ma85' "$scratch/again.out"; then fail "make assembled again with nothing changed"; fi

# The macro library changed: both modules are assembled again, the image is the same.
sleep 1
touch "$board/include/macros.asm"
make -C "$board" > "$scratch/touched.out" 2>&1 || { cat "$scratch/touched.out" >&2; fail "the build after touching the include failed"; }
grep -q 'main.asm' "$scratch/touched.out" || fail "main.asm was not assembled again"
grep -q 'io.asm' "$scratch/touched.out" || fail "io.asm was not assembled again"
cmp "$board/board.hex" "$scratch/board1.hex" || fail "board.hex differs after touching the include"

# Another value of BOARD: both modules are assembled again, for board 2; the same value once
# more finds everything up to date.
sleep 1
make -C "$board" BOARD=2 > "$scratch/board2.out" 2>&1 || { cat "$scratch/board2.out" >&2; fail "the build for BOARD=2 failed"; }
grep -q 'main.asm' "$scratch/board2.out" || fail "main.asm was not assembled again for BOARD=2"
grep -q 'io.asm' "$scratch/board2.out" || fail "io.asm was not assembled again for BOARD=2"
cmp "$board/board.hex" "$scratch/board2.hex" || fail "board.hex after make BOARD=2 differs from the image for board 2"
make -C "$board" BOARD=2 > "$scratch/board2-again.out" 2>&1 || fail "the second make BOARD=2 failed"
if grep -q 'ma85' "$scratch/board2-again.out"; then fail "make BOARD=2 assembled again with nothing changed"; fi
cmp "$board/board.hex" "$scratch/board2.hex" || fail "board.hex changed on the second make BOARD=2"

# The same sources for the other board, and the programs named as a copy elsewhere names them.
make -s -C "$board" clean
make -s -C "$board" BOARD=2 MA85="$build/ma85" MA85LINK="$build/ma85link" > "$scratch/two.out" 2>&1 ||
  { cat "$scratch/two.out" >&2; fail "the build for board 2 failed"; }
cmp "$board/board.hex" "$scratch/board2.hex" || fail "board.hex for board 2 differs"
echo "example board: built, rebuilt and checked"
