#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the editor. Extra
# arguments go to the program (for example --headless --frames 30 --screenshot out.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORA_TESTS=OFF
cmake --build "$BUILD" -j"$(nproc)"

exec "$BUILD/app/quillora" "$@"
