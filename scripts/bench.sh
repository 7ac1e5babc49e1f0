#!/usr/bin/env bash
# Builds an optimised tree with the benchmarks and runs every one of them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=build-bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_WERROR=ON -DQUILLORA_TESTS=OFF -DQUILLORA_BENCH=ON
cmake --build "$BUILD" -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in "$BUILD"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
