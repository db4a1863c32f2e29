#!/usr/bin/env bash
# Plays the full-size world (tools/benchworld: 999 counties, 1,400 countries) headless in the sanitizer
# build for DAYS days with each seed, every country in the computer's hands, saves it, reads the save back
# and plays 40 more days, then prints a table: seed, days played, clean, crash or error, seconds.
#   scripts/soak.sh [DAYS] [SEEDS...]
# DAYS defaults to 400, the seeds to 1066 1 2 7. Ends with 1 when any seed crashed or ended with an error.
# The build folder is VORDANE_BUILD (default build-test, configured as ./test.sh does when it has no build
# yet); the program and both worlds are built there unless VORDANE_SOAK_BUILT=1 says they already are.
# VORDANE_SOAK_JOBS seeds play at once (default 1); VORDANE_SOAK_SAVE_EVERY=<k> also saves every k days.
# Each seed plays in a temporary copy of the world, which goes when the seed is clean; a failed seed's
# copy (its saves, run.out, reload.out and run.err) is kept and named below the table.
set -euo pipefail
cd "$(dirname "$0")/.."
days="${1:-400}"
[ $# -gt 0 ] && shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1066 1 2 7)
build="${VORDANE_BUILD:-build-test}"
jobs="${VORDANE_SOAK_JOBS:-1}"
every="${VORDANE_SOAK_SAVE_EVERY:-0}"
usage() {
  echo "usage: scripts/soak.sh [DAYS] [SEEDS...]" >&2
  exit 2
}
case "$days$jobs$every${seeds[*]}" in *[!0-9\ ]*) usage ;; esac
if [ "$days" -lt 1 ] || [ "$jobs" -lt 1 ]; then usage; fi
reload_days=40

if [ "${VORDANE_SOAK_BUILT:-0}" != 1 ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORDANE_SANITIZE=ON -DVORDANE_BENCH=ON >/dev/null
  fi
  cmake --build "$build" -j "${VORDANE_BUILD_JOBS:-3}" --target vordane bench_world_files >/dev/null
fi
build="$(cd "$build" && pwd)"
program="$build/vordane"
world="$build/bench-world"
if [ ! -x "$program" ] || [ ! -f "$world/scenarios/bench_world.qzg" ]; then
  echo "soak: no program or full-size world in $build" >&2
  exit 2
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/vordane-soak.XXXXXX")"
# The results go; the folder too unless a failed seed's copy is kept in it.
trap 'rm -rf "$work/results"; rmdir "$work" 2>/dev/null || true' EXIT
mkdir "$work/results"

# The days, or the script errors, that the headless run's closing line reports (0 without one).
days_played() {
  sed -n 's/^headless run: \([0-9]*\) days.*/\1/p' "$1" | tail -n 1 | grep . || echo 0
}
script_errors() {
  sed -n 's/^headless run: .* \([0-9]*\) script errors$/\1/p' "$1" | tail -n 1 | grep . || echo 0
}

# One seed: the long run, then the reloaded save's 40 days. Writes "seed days outcome seconds" to the
# results folder; outcome is clean, crash (a signal or a sanitizer's report) or error (any other failure,
# a script error among them).
soak_seed() {
  local seed="$1" dir="$work/seed-$1" start code=0 outcome=clean played=0
  start=$(date +%s%N)
  cp -r "$world" "$dir"
  local save=(VORDANE_RUN_SAVE=soak.qzg)
  [ "$every" -eq 0 ] || save+=(VORDANE_RUN_SAVE_EVERY="$every")
  (cd "$dir" && env VORDANE_PLATFORM=null VORDANE_SEED="$seed" 'VORDANE_RUN=scenarios\bench_world.qzg' \
    VORDANE_RUN_DAYS="$days" "${save[@]}" "$program" >run.out 2>run.err) || code=$?
  played=$(days_played "$dir/run.out")
  if [ "$code" -eq 0 ]; then
    (cd "$dir" && env VORDANE_PLATFORM=null VORDANE_SEED="$seed" 'VORDANE_RUN=scenarios\save games\soak.qzg' \
      VORDANE_RUN_DAYS="$reload_days" VORDANE_RUN_SAVE=soak_reloaded.qzg "$program" >reload.out 2>>run.err) || code=$?
    played=$((played + $(days_played "$dir/reload.out")))
    [ "$code" -ne 0 ] || [ "$played" -eq $((days + reload_days)) ] || code=2
    [ "$code" -ne 0 ] || [ "$(script_errors "$dir/run.out")$(script_errors "$dir/reload.out")" = 00 ] || code=2
  fi
  if [ "$code" -ne 0 ]; then
    outcome=error
    if [ "$code" -gt 128 ] || grep -q -E "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$dir/run.err"; then
      outcome=crash
    fi
  fi
  local elapsed=$((($(date +%s%N) - start) / 10000000))
  echo "$seed $played $outcome $((elapsed / 100)).$(printf %02d $((elapsed % 100)))" >"$work/results/$seed"
  [ "$outcome" != clean ] || rm -rf "$dir"
}

running=0
for seed in "${seeds[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  soak_seed "$seed" &
  running=$((running + 1))
done
wait

failed=0
printf "%-8s %6s %-6s %9s\n" seed days result seconds
for seed in "${seeds[@]}"; do
  if [ -f "$work/results/$seed" ]; then
    read -r _ played outcome seconds <"$work/results/$seed"
  else
    played=0 outcome=error seconds=-
  fi
  printf "%-8s %6s %-6s %9s\n" "$seed" "$played" "$outcome" "$seconds"
  [ "$outcome" = clean ] || failed=1
done
for seed in "${seeds[@]}"; do
  if [ -d "$work/seed-$seed" ]; then
    echo "seed $seed: kept in $work/seed-$seed" >&2
    head -c 3000 "$work/seed-$seed/run.err" >&2
  fi
done
exit "$failed"
