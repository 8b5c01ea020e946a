#!/usr/bin/env bash
# Builds the libFuzzer harnesses (build-fuzz, clang++) and runs each one for a
# bounded time, starting from its seed corpus in fuzz/corpus/<harness>/.
# Fails on the first crash, leak, sanitizer report, mismatch or hang.
#
#   fuzz/run.sh [seconds-per-harness] [harness...]
#
# FUZZ_BUILD names another build directory, so that two runs at once do not
# rebuild each other's tree.
#
# Findings are written to build-fuzz/fuzz/artifacts/; reproduce one with
#   build-fuzz/fuzz/<harness> build-fuzz/fuzz/artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
build=${FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$(command -v clang++-14 || command -v clang++)" -DDELVEX_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2

if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  harnesses=()
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && harnesses+=("$(basename "$exe")")
  done
fi

# Room for a string past 65,535 bytes behind the few bytes of numbers that
# each input starts with.
long_len=70000
artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
for h in "${harnesses[@]}"; do
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  corpus="$build/fuzz/corpus-$h"
  mkdir -p "$corpus"
  extra=()
  # The whole run writes its messages on stderr; keep the fuzzer's output readable.
  [ "$h" = fuzz_run ] && extra+=(-close_fd_mask=2)
  # The string library's positions and counts are 16-bit: its harnesses get
  # inputs of any length up to past that limit from the first run on, not
  # libFuzzer's default of 4096 bytes reached step by step.
  case "$h" in
    fuzz_strlib_*) extra+=(-max_len="$long_len" -len_control=0) ;;
  esac
  echo "== $h: ${seconds}s"
  if ! "$build/fuzz/$h" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "${extra[@]}" "$corpus" "fuzz/corpus/$h" \
       >"$build/fuzz/$h.log" 2>&1; then
    tail -n 60 "$build/fuzz/$h.log"
    echo "fuzz/run.sh: $h failed; inputs in $artifacts" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$build/fuzz/$h.log" | head -n 1
done
echo "fuzz/run.sh: all ${#harnesses[@]} harnesses ran ${seconds}s each without a finding"
