#!/bin/sh
# Instructions per input byte of linking N generated modules (default 50, of LINES lines each,
# default 400) into one Intel HEX file, against assembling the same sources; counted by callgrind
# over measuredLink and measuredAssemble only. Also links half as many modules, to show that the
# cost per byte stays the same. Run after `make bench` (it uses build-bench/bench/link_cost).
set -e
N=${1:-50}
LINES=${2:-400}
TOOL=${LINK_COST:-build-bench/bench/link_cost}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$TOOL" prepare "$DIR" "$N" "$LINES"

count() {  # count FUNCTION MODE MODULES: prints "instructions input-bytes"
  out=$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect="$1" \
    --callgrind-out-file="$DIR/cg.out" "$TOOL" "$2" "$DIR" "$3" 2>/dev/null)
  ir=$(sed -n 's/^summary: *//p' "$DIR/cg.out")
  bytes=$(echo "$out" | sed -n 's/^input bytes \([0-9]*\).*/\1/p')
  echo "$ir $bytes"
}

set -- $(count measuredAssemble assemble "$N"); asmIr=$1; asmBytes=$2
set -- $(count measuredLink link "$N"); linkIr=$1; linkBytes=$2
set -- $(count measuredLink link $((N / 2))); halfIr=$1; halfBytes=$2
awk -v ai="$asmIr" -v ab="$asmBytes" -v li="$linkIr" -v lb="$linkBytes" \
    -v hi="$halfIr" -v hb="$halfBytes" -v n="$N" 'BEGIN {
  printf "assemble %d modules: %d instructions, %d source bytes, %.1f per byte\n", n, ai, ab, ai / ab
  printf "link %d modules:     %d instructions, %d object bytes, %.1f per byte\n", n, li, lb, li / lb
  printf "link %d modules:     %d instructions, %d object bytes, %.1f per byte\n", n / 2, hi, hb, hi / hb
  printf "linking costs %.2f%% of assembling the same sources\n", 100 * li / ai
}'
