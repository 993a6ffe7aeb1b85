#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs each from a copy of its seed corpus, so the
# checked-in corpus does not grow. A finding fails the run and is kept in tests/fuzz/regressions/<target>/,
# which the ordinary build's replay tests (ctest -R fuzz.) run from then on.
# CORVANE_FUZZ_SECONDS sets the time per target (default 60; 0 skips). Without clang nothing runs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${CORVANE_FUZZ_SECONDS:-60}
if [[ $seconds == 0 ]]; then
  exit 0
fi
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzzing skipped"
  exit 0
fi

log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$log" "$work"' EXIT
if [[ ! -f build-fuzz/CMakeCache.txt ]]; then
  cmake --preset fuzz >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
cmake --build --preset fuzz >"$log" 2>&1 || { cat "$log"; exit 1; }

# One target's minute; its status file says whether it found something (0: nothing).
fuzz_one() {
  local target=$1 corpus="$work/$1" findings="$work/findings-$1/"
  mkdir -p "$corpus" "$findings"
  cp tests/fuzz/corpus/$target/* "$corpus/"
  # The bundled sample seeds the listing target from where it lives.
  if [[ $target == listing_page ]]; then cp examples/corvane_sample_listing.html "$corpus/"; fi
  # A single input slower than the time-out is a finding too (something went quadratic or hangs).
  # Inputs stay below 16 KB (longer seeds are cut), so that a minute runs many of them; the whole
  # sample listing is still replayed by the ordinary tests.
  local rc=0
  build-fuzz/tests/fuzz/fuzz_$target "$corpus" -max_total_time="$seconds" -timeout=60 -max_len=16384 \
    -dict=tests/fuzz/$target.dict -artifact_prefix="$findings" -print_final_stats=1 >"$work/$target.log" 2>&1 || rc=$?
  echo $rc >"$work/$target.status"
}

# The targets run all at once, each for its whole minute of the clock: on a machine with fewer cores than
# targets each gets a share of the processors, and the fuzzing still ends after one minute.
targets=(listing_page body_decoding page_count cookie_file)
for target in "${targets[@]}"; do
  fuzz_one "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  if [[ $(cat "$work/$target.status") == 0 ]]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no finding"
  else
    status=1
    tail -n 40 "$work/$target.log"
    for finding in "$work/findings-$target/"*; do
      [[ -f $finding ]] || continue
      mkdir -p "tests/fuzz/regressions/$target"
      kept="tests/fuzz/regressions/$target/$(basename "$finding")"
      cp "$finding" "$kept"
      echo "fuzz $target: FINDING kept as $kept (replayed by ctest -R fuzz.$target)"
    done
  fi
done
exit $status
