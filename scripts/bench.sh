#!/usr/bin/env bash
# The full-size world's figures beside their goals: runs the world benches of a Release bench build pinned
# to one core, each benchmark repeated, and prints each figure's median and range (lowest..highest of the
# repetitions) and whether the median meets its goal.
#   scripts/bench.sh [REPETITIONS]     (default 5)
# VORDANE_BUILD=<folder> names the build (default build-bench: cmake -B build-bench -DVORDANE_BENCH=ON
# -DVORDANE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release, then the target bench_world); VORDANE_BENCH_CORE the
# core (default 1); VORDANE_BENCH_JSON=<file> keeps google benchmark's JSON output (the old world's in
# <file>.old).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions="${1:-5}"
build="${VORDANE_BUILD:-build-bench}"
core="${VORDANE_BENCH_CORE:-1}"
program="$build/bench/bench_world"
if [ ! -x "$program" ]; then
  echo "no $program: build the target bench_world in a Release bench build" >&2
  exit 1
fi
if [ -n "${VORDANE_BENCH_JSON:-}" ]; then
  json="$VORDANE_BENCH_JSON"
else
  json="$(mktemp)"
  trap 'rm -f "$json" "$json.old"' EXIT
fi
# The old world and the game world each in a process of its own: the game world's slots, filled as the
# program fills them, would stay filled for the old world's benchmarks.
taskset -c "$core" "$program" --benchmark_filter='^BM_FullSizeWorld(Day|ComputerPlayersDay|ComputerPlayersAtWar|Load|Save)(/|$)' \
  --benchmark_repetitions="$repetitions" --benchmark_out="$json.old" --benchmark_out_format=json >/dev/null
taskset -c "$core" "$program" --benchmark_filter='^BM_FullSizeGame(Day|AtWar|Load|Save|Resident)(/|$)' \
  --benchmark_repetitions="$repetitions" --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 - "$json.old" "$json" <<'EOF'
import json, statistics, sys

runs = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        runs.setdefault(b["run_name"].split("/")[0], []).append(b)

# (figure, benchmark, what is read, goal and its unit); "time" is the benchmark's real time in ms.
figures = [
    ("old world: month's turn, plain", "BM_FullSizeWorldDay", "month_turn_ms", None, "ms"),
    ("old world: other day, plain", "BM_FullSizeWorldDay", "other_day_ms", None, "ms"),
    ("old world: month's turn, computer-played", "BM_FullSizeWorldComputerPlayersDay", "month_turn_ms", 8.0, "ms"),
    ("old world: other day, computer-played", "BM_FullSizeWorldComputerPlayersDay", "other_day_ms", 1.8, "ms"),
    ("old world: other day at war", "BM_FullSizeWorldComputerPlayersAtWar", "other_day_ms", 2.5, "ms"),
    ("old world: load", "BM_FullSizeWorldLoad", "time", 100.0, "ms"),
    ("old world: save", "BM_FullSizeWorldSave", "time", 100.0, "ms"),
    ("game world: month's turn", "BM_FullSizeGameDay", "month_turn_ms", 8.0, "ms"),
    ("game world: other day", "BM_FullSizeGameDay", "other_day_ms", 1.8, "ms"),
    ("game world: other day at war (+100 wars)", "BM_FullSizeGameAtWar", "other_day_ms", 2.5, "ms"),
    ("game world: load", "BM_FullSizeGameLoad", "time", 100.0, "ms"),
    ("game world: save", "BM_FullSizeGameSave", "time", 100.0, "ms"),
    ("game world: resident after 100 days", "BM_FullSizeGameResident", "resident_mb", 64.0, "MB"),
]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
print(f"{'figure':44} {'median':>12} {'range':>19} {'goal':>9}  met")
for name, bench, key, goal, unit in figures:
    values = []
    for b in runs.get(bench, []):
        if key == "time":
            values.append(b["real_time"] * scale[b["time_unit"]])
        elif key in b:
            values.append(b[key])
    if not values:
        print(f"{name:44} {'-':>12} {'(not run)':>19}")
        continue
    median = statistics.median(values)
    span = f"{min(values):.2f}..{max(values):.2f}"
    goal_text = f"<{goal:g} {unit}" if goal else "-"
    met = "" if goal is None else ("yes" if median < goal else "NO")
    print(f"{name:44} {median:9.2f} {unit:2} {span:>19} {goal_text:>9}  {met}")
EOF
