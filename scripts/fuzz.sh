#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ (Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for SECONDS seconds
# (default 60), several at a time. Seeds come from tests/fixtures/ and the
# kept findings in tests/fixtures/fuzz/<target>/. A finding (crash, sanitizer
# report, broken promise, timeout, memory blow-up) is written to
# build-fuzz/findings/<target>/ and the script fails.
#
#   bash scripts/fuzz.sh [SECONDS]
#   FUZZ_JOBS=4 bash scripts/fuzz.sh 15     # at most 4 targets at once
#   bash scripts/fuzz.sh --build-only       # build the targets, run nothing
#   FUZZ_BUILD=build-test bash scripts/fuzz.sh 15
#                                           # run the targets another build made
#                                           # (-DQUILLORA_FUZZ=ON with the same
#                                           # instrumentation; scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_ONLY=0
if [ "${1:-}" = "--build-only" ]; then
  BUILD_ONLY=1
  shift
fi
SECS="${1:-60}"
JOBS="${FUZZ_JOBS:-$(( $(nproc) > 8 ? 8 : $(nproc) ))}"

bash scripts/setup.sh

if [ -n "${FUZZ_BUILD:-}" ]; then
  BUILD="$FUZZ_BUILD"
  [ -x "$BUILD/fuzz/fuzz_map" ] || { echo "$BUILD has no fuzz targets (configure it with -DQUILLORA_FUZZ=ON)" >&2; exit 2; }
else
BUILD=build-fuzz
FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DQUILLORA_TESTS=OFF -DQUILLORA_BENCH=OFF -DQUILLORA_SANITIZE=OFF -DQUILLORA_FUZZ=ON \
  -DQUILLORA_PCH=ON -DQUILLORA_LINKER=lld -DQUILLORA_LINE_TABLES=ON >/dev/null
cmake --build "$BUILD" --target fuzz_all -j"$JOBS"
fi
if [ "$BUILD_ONLY" -eq 1 ]; then
  exit 0
fi

TARGETS=(map system mapinfos tilesets version items weapons armors careers enemies roles animations
         commonevent savelist archive commands config prefs uipackage zipname zipfile)
FIX=tests/fixtures
DATA=$FIX/data/project/data
seeds_of() {
  case "$1" in
    map) echo $DATA/map*.json $FIX/data/every_command_map.json $FIX/data/old_format_map.json ;;
    mapinfos|system|tilesets|version|items|weapons|armors|careers|enemies|animations|commonevent)
      echo "$DATA/$1.json" ;;
    roles) echo "$DATA/rolelist.json" ;;
    config) echo assets/config.txt ;;
    uipackage) echo $FIX/ui/*.json ;;
  esac
}

rm -rf "$BUILD/findings" "$BUILD/logs"
mkdir -p "$BUILD/logs"
for t in "${TARGETS[@]}"; do
  corpus="$BUILD/corpus/$t"
  mkdir -p "$corpus" "$BUILD/findings/$t"
  for f in $(seeds_of "$t") "$FIX/fuzz/$t"/*; do
    [ -f "$f" ] && cp "$f" "$corpus/seed-$(basename "$f")"
  done
done

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local t="$1" secs="$2" build="$3"
  "$build/fuzz/fuzz_$t" "$build/corpus/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    >"$build/logs/$t.log" 2>&1
}
export -f run_one
printf '%s\n' "${TARGETS[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one "$@" || true' _ {} "$SECS" "$BUILD"

failed=0
printf '%-12s %12s %8s %s\n' target runs corpus result
for t in "${TARGETS[@]}"; do
  log="$BUILD/logs/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  files=$(ls "$BUILD/corpus/$t" | wc -l)
  found=$(ls "$BUILD/findings/$t" | wc -l)
  if [ "$found" -ne 0 ] || ! grep -q 'Done [0-9]* runs' "$log"; then
    failed=1
    printf '%-12s %12s %8s %s\n' "$t" "${runs:-0}" "$files" "FINDING (see $log)"
  else
    printf '%-12s %12s %8s %s\n' "$t" "$runs" "$files" ok
  fi
done
exit $failed
