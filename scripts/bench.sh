#!/usr/bin/env bash
# Builds a Release tree with the benchmarks and runs each of them headless.
# Extra arguments go to every benchmark (for example --benchmark_filter=Frame).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build-bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=OFF -DQUILLORA_BENCH=ON
cmake --build "$BUILD" -j"$(nproc)"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLORA_LOG=0
for b in "$BUILD"/bench/*; do
  if [ -f "$b" ] && [ -x "$b" ]; then
    echo "== $(basename "$b")"
    "$b" "$@"
  fi
done
