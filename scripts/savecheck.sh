#!/usr/bin/env bash
# Keeps a speed change honest: the headless runs' saved games must stay byte for byte the same.
#   scripts/savecheck.sh record DIR   plays the runs with the program of the build and keeps their saves in DIR
#   scripts/savecheck.sh compare DIR  plays them again and compares each save with the one kept in DIR
# The runs: the sample world's 1066 game with the seeds 1066 and 1..5, 40 and 400 days each, and the
# full-size world of the benchmarks with the seed 1066, 40 and 75 days. VORDANE_BUILD=<folder> names the
# build (default build-bench: a Release build with -DVORDANE_BENCH=ON, which lays out the full-size world);
# VORDANE_SAVECHECK_JOBS=n plays n runs at once (default 3). Ends with 1 when a save differs or is missing.
set -uo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
keep="${2:-}"
if [ "$mode" != record ] && [ "$mode" != compare ] || [ -z "$keep" ]; then
  echo "usage: scripts/savecheck.sh record|compare DIR" >&2
  exit 2
fi
build="${VORDANE_BUILD:-build-bench}"
program="$(cd "$build" && pwd)/vordane"
jobs="${VORDANE_SAVECHECK_JOBS:-3}"
mkdir -p "$keep"
keep="$(cd "$keep" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: world folder, scenario, seed, days. Its save lands in $work/out/<name>.qzg.
run() {
  local world="$1" scenario="$2" seed="$3" days="$4"
  local name
  name="$(basename "$world")_${seed}_${days}"
  local dir="$work/$name"
  cp -r "$world" "$dir"
  (cd "$dir" && env VORDANE_PLATFORM=null VORDANE_SEED="$seed" "VORDANE_RUN=scenarios\\$scenario" \
    VORDANE_RUN_DAYS="$days" VORDANE_RUN_SAVE="$name.qzg" "$program" >/dev/null 2>&1)
  mkdir -p "$work/out"
  cp "$dir/scenarios/save games/$name.qzg" "$work/out/" 2>/dev/null
  rm -rf "$dir"
}
export -f run
export program work

{
  for seed in 1066 1 2 3 4 5; do
    for days in 40 400; do echo "$build/data sample_1066.qzg $seed $days"; done
  done
  for days in 40 75; do echo "$build/bench-world bench_world.qzg 1066 $days"; done
} | xargs -P "$jobs" -L 1 bash -c 'run "$0" "$1" "$2" "$3"'

failed=0
for save in "$work"/out/*.qzg; do
  name="$(basename "$save")"
  if [ "$mode" = record ]; then
    cp "$save" "$keep/$name"
    echo "kept $name"
  elif cmp -s "$save" "$keep/$name"; then
    echo "same $name"
  else
    echo "DIFFERS $name"
    failed=1
  fi
done
expected=14
count=$(ls "$work"/out/*.qzg 2>/dev/null | wc -l)
if [ "$count" -ne "$expected" ]; then
  echo "only $count of $expected runs saved" >&2
  failed=1
fi
exit $failed
