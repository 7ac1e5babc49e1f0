#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (assertions kept), and runs every test headless;
# then builds the tree again with Clang, optimised and without sanitizers, and
# runs the tests there too. Warnings are errors in both builds. Last the fuzz
# targets run for 15 s each (scripts/fuzz.sh).
#
# Kept cheap enough for CI (8 cores): lld for every link, line tables only in
# the sanitizer build, precompiled headers in the Clang builds, and the
# benchmarks built once, in the Clang build (optimised, as they are meant to
# run). See cmake/BuildSpeed.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

BUILD=build-test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLORA_SANITIZE=ON -DQUILLORA_ASSERTS=ON -DQUILLORA_WERROR=ON \
  -DQUILLORA_TESTS=ON -DQUILLORA_BENCH=OFF \
  -DQUILLORA_LINKER=lld -DQUILLORA_LINE_TABLES=ON
cmake --build "$BUILD" -j"$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 300

CLANG_BUILD=build-test-clang
cmake -S . -B "$CLANG_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLORA_SANITIZE=OFF -DQUILLORA_ASSERTS=OFF -DQUILLORA_WERROR=ON \
  -DQUILLORA_TESTS=ON -DQUILLORA_BENCH=ON \
  -DQUILLORA_PCH=ON -DQUILLORA_LINKER=lld
cmake --build "$CLANG_BUILD" -j"$(nproc)"
ctest --test-dir "$CLANG_BUILD" --output-on-failure -j"$(nproc)" --timeout 300
bash scripts/fuzz.sh 15
