# ma85 — build, run the bundled example, run the tests.
BUILD      ?= build
SANBUILD   ?= build-san
RELBUILD   ?= build-release
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# Further CMake settings for the build and test trees, such as -DMA85_WERROR=ON.
CMAKE_ARGS ?=
CMAKE_GEN  := cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
PREFIX     ?= /usr/local
WINBUILD   ?= build-windows
CLANGBUILD ?= build-clang
VERSION    := $(shell grep '^project' CMakeLists.txt | grep -o 'VERSION [0-9.]*' | cut -d' ' -f2)
# The formatter whose layout the tree keeps (the Debian 12 one).
CLANG_FORMAT ?= clang-format-14
# The files `make format` and `make format-check` look at: every C++ file git knows, or the ones
# named (make format FILES="src/x.cpp src/x.h").
FILES      ?= $(shell git ls-files '*.cpp' '*.h')

.PHONY: all build run test test-plain test-sanitize bench fuzz fuzz-run release install package \
	format format-check clean windows windows-zip test-windows clang test-clang \
	test-other-builds other-build-tools

all: build

build:
	$(CMAKE_GEN) -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# Assemble the bundled example with a full listing on the terminal; then build the hello
# example and run it on the simulator.
run: build
	cd examples && ../$(BUILD)/ma85 demo.asm demo.obj -T
	cd examples && ../$(BUILD)/ma85 -Q hello.asm hello.obj -N && ../$(BUILD)/ma85link hello.obj \
	  && ../$(BUILD)/ma85sim --out 11H=stdout hello.hex

test: test-plain test-sanitize

test-plain: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

test-sanitize:
	$(CMAKE_GEN) -B $(SANBUILD) -DMA85_SANITIZE=ON
	cmake --build $(SANBUILD) -j $(JOBS)
	cd $(SANBUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --no-tests=error -j $(JOBS)

# Instructions per line and at start-up (callgrind), system calls, peak memory of ma85 and
# ma85link and wall times of the Release programs, beside the figures before and the goals;
# then the in-process benchmarks (bench_sim: the simulator's instructions a second).
# OTHER="asm {source}" (OTHER_DIALECT=intel, tasm or asxxxx) adds the wall time against another
# assembler, paired in the same run.
OTHER_DIALECT ?= intel
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMA85_BENCH=ON -DMA85_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	python3 bench/measure.py --program build-bench/ma85 --linker build-bench/ma85link \
	  --generator bench/gen8085.py $(if $(OTHER),--other "$(OTHER)" --other-dialect $(OTHER_DIALECT))
	@for b in build-bench/bench/bench_*; do [ -x $$b ] && $$b; done

# The programs as they are shipped (and measured by `make bench`): a Release build, optimised
# across files, without the tests.
release:
	cmake -S . -B $(RELBUILD) -DCMAKE_BUILD_TYPE=Release -DMA85_TESTS=OFF
	cmake --build $(RELBUILD) -j $(JOBS)

# The Release programs, stripped, into $(PREFIX)/bin and their manual pages into
# $(PREFIX)/share/man/man1.
install: release
	cmake --install $(RELBUILD) --prefix $(PREFIX) --strip

# A Debian package of the same files (stripped), in $(RELBUILD).
package: release
	cd $(RELBUILD) && cpack -G DEB

# Lays out the C++ files by .clang-format; format-check only reports, with status 1, the files
# that differ from that layout.
format:
	$(CLANG_FORMAT) -i $(FILES)

format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(FILES) && echo "format-check: every file keeps the layout"

# libFuzzer targets (clang): build-fuzz/tests/fuzz/fuzz_assembler, fuzz_object_dump,
# fuzz_linker and fuzz_simulator.
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMA85_FUZZ=ON -DMA85_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

# Runs the assembler fuzzer for FUZZTIME seconds, seeded with the source of every golden case
# and statement fixture; what it finds new stays in build-fuzz/corpus. Each seed comes twice,
# behind the three selector bytes the fuzzer reads first: -Q -N, and -D with an empty inc.asm.
FUZZTIME ?= 60
fuzz-run: fuzz
	rm -rf build-fuzz/seeds && mkdir -p build-fuzz/seeds build-fuzz/corpus
	find tests/golden tests/fixtures -name '*.asm' | while read f; do \
	  seed="build-fuzz/seeds/$$(echo "$$f" | tr / _)"; \
	  { printf '\040\000\000'; cat "$$f"; } > "$$seed.quiet"; \
	  { printf '\003\001\000'; cat "$$f"; } > "$$seed.disk"; \
	done
	build-fuzz/tests/fuzz/fuzz_assembler -max_total_time=$(FUZZTIME) -max_len=4096 build-fuzz/corpus build-fuzz/seeds

# The Windows programs, cross-built with MinGW-w64 and linked statically:
# $(WINBUILD)/ma85.exe, ma85dump.exe and ma85link.exe.
windows:
	cmake -S . -B $(WINBUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DMA85_TESTS=OFF -DMA85_WERROR=ON
	cmake --build $(WINBUILD) -j $(JOBS)

# $(WINBUILD)/ma85-VERSION-windows-x86_64.zip: the programs, README, documentation, examples
# and licence.
windows-zip: windows
	python3 cmake/windows_zip.py $(WINBUILD) . $(VERSION)

# The Windows programs under Wine: the golden cases, the Windows names and devices, and the
# examples compared byte for byte with the Linux programs' outputs.
test-windows: windows-zip build
	sh tests/programs/windows_test.sh $(WINBUILD) $(BUILD) .

# The programs built with clang and its C++ library libc++, warnings as errors, and the golden
# cases run against them.
clang:
	CXX=clang++ cmake -S . -B $(CLANGBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMA85_TESTS=OFF \
	  -DMA85_LINK=shared -DMA85_WERROR=ON -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
	  -DCMAKE_EXE_LINKER_FLAGS="-stdlib=libc++"
	cmake --build $(CLANGBUILD) -j $(JOBS)

test-clang: clang
	python3 tests/programs/run_golden.py --golden tests/golden --ma85 $(CLANGBUILD)/ma85 \
	  --ma85link $(CLANGBUILD)/ma85link --ma85dump $(CLANGBUILD)/ma85dump

# What the Windows and clang builds need (Debian packages), installed when missing.
OTHER_BUILD_PACKAGES := g++-mingw-w64-x86-64 wine wine64 clang libc++-dev libc++abi-dev \
  clang-format-14
other-build-tools:
	@if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null && \
	    command -v wineserver >/dev/null && command -v clang++ >/dev/null && \
	    command -v $(CLANG_FORMAT) >/dev/null && \
	    echo '#include <version>' | clang++ -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then \
	  echo "other-build-tools: all present"; \
	else \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $(OTHER_BUILD_PACKAGES); \
	fi

test-other-builds: other-build-tools format-check test-windows test-clang

clean:
	rm -rf $(BUILD) $(SANBUILD) $(RELBUILD) $(WINBUILD) $(CLANGBUILD) build-bench build-fuzz
