#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (Clang, assertions kept), and runs every test
# headless; the fuzz targets then run for 15 s each (scripts/fuzz.sh).
# Beside the tests, the program and the benchmarks are built again with GCC
# (the compiler `scripts/run.sh` builds the program with), unoptimised and
# without sanitizers: so both compilers see every source of the program with
# warnings as errors.
#
# Kept cheap enough for CI (8 cores): the sanitizers in the Clang build (they
# cost GCC about twice the compile time of the same build without them, Clang
# far less), the tests' own sources at -O0 there, lld for every link, line
# tables only in the sanitizer build, precompiled headers in the Clang build,
# the tests built and run once (in the sanitizer build), the benchmarks built
# once (in the GCC build, to keep them compiling; they are measured in an
# optimised build of their own), the fuzz targets in the sanitizer build, and
# the GCC build overlapped with the test runs, which leave most cores idle.
# See cmake/BuildSpeed.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The fuzz targets come out of the same build: their libraries need the same
# sanitizers, and the fuzzer's coverage hooks cost the tests little.
BUILD=build-test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DQUILLORA_SANITIZE=ON -DQUILLORA_ASSERTS=ON -DQUILLORA_WERROR=ON \
  -DQUILLORA_TESTS=ON -DQUILLORA_BENCH=OFF -DQUILLORA_FUZZ=ON \
  -DQUILLORA_PCH=ON -DQUILLORA_LINKER=lld -DQUILLORA_LINE_TABLES=ON -DQUILLORA_SANITIZE_O1=ON \
  -DQUILLORA_TESTS_O0=ON
cmake --build "$BUILD" -j"$(nproc)"

GCC_BUILD=build-test-gcc
cmake -S . -B "$GCC_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DQUILLORA_SANITIZE=OFF -DQUILLORA_ASSERTS=OFF -DQUILLORA_WERROR=ON \
  -DQUILLORA_TESTS=OFF -DQUILLORA_BENCH=ON \
  -DQUILLORA_LINKER=lld

# The sanitizer tests leave cores idle (start-up of many small processes,
# waits, the last long tests), so the GCC build runs meanwhile at the lowest
# priority: the tests keep every core they ask for and the build gets only
# what is left. Its output is shown once the tests are done.
mkdir -p "$GCC_BUILD"
BG_LOG="$GCC_BUILD/background-builds.log"
nice -n 19 cmake --build "$GCC_BUILD" -j"$(nproc)" >"$BG_LOG" 2>&1 &
bg=$!
tests_ok=0
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300 || tests_ok=$?

# The fuzz targets (built with the sanitizer tree) run while the GCC build
# finishes, each for its 15 s.
fuzz_ok=0
FUZZ_BUILD="$BUILD" bash scripts/fuzz.sh 15 || fuzz_ok=$?
builds_ok=0
wait "$bg" || builds_ok=$?
cat "$BG_LOG"
[ "$tests_ok" -eq 0 ] || { echo "sanitizer build: tests failed" >&2; exit "$tests_ok"; }
[ "$fuzz_ok" -eq 0 ] || { echo "fuzzing found something (see above)" >&2; exit "$fuzz_ok"; }
[ "$builds_ok" -eq 0 ] || { echo "GCC build failed (see above)" >&2; exit "$builds_ok"; }
