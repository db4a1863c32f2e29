#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer in build-fuzz/ and runs one or all of them:
#
#   scripts/fuzz.sh [TARGET] [SECONDS]    TARGET is a name of fuzz/<name>_fuzz.cpp, or "all" (the default);
#                                         SECONDS per target, 60 by default.
#
# Each target runs in fork mode on inputs of up to 4 KB, with a 5-second timeout per input and 2 GB of
# memory, seeded with
# fuzz/corpus/<target>/ and its dictionary there. That folder is only read: new corpus entries go to
# build-fuzz/runs/<target>/corpus and crash inputs to build-fuzz/runs/<target>/crashes, out of the tree.
# An input worth keeping as a seed is copied into fuzz/corpus/<target>/ by hand. The closing table gives
# each target's executions and the edges its coverage reached; the script fails when any target found
# something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

target=${1:-all}
seconds=${2:-60}

scripts/install-deps.sh
# Warnings are errors here: the clang build stays as clean as the gcc one.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-Werror -DVORDANE_FUZZ=ON -DVORDANE_TESTS=OFF >/dev/null

if [[ "$target" == all ]]; then
  targets=()
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
  cmake --build build-fuzz --target fuzz
else
  if [[ ! -f "fuzz/${target}_fuzz.cpp" ]]; then
    echo "fuzz.sh: no target $target (fuzz/${target}_fuzz.cpp)" >&2
    exit 2
  fi
  targets=("$target")
  cmake --build build-fuzz --target "fuzz_$target"
fi

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export VORDANE_PLATFORM=null

summary=()
failed=0
for name in "${targets[@]}"; do
  runs="$root/build-fuzz/runs/$name"
  mkdir -p "$runs/corpus" "$runs/crashes" "$runs/tmp"
  options=(-fork=1 -timeout=5 -rss_limit_mb=2048 -max_len=4096 -max_total_time="$seconds" -close_fd_mask=3
    -artifact_prefix="$runs/crashes/")
  for dict in "fuzz/corpus/$name"/*.dict; do
    [[ -f "$dict" ]] && options+=(-dict="$root/$dict")
  done
  echo "== $name: $seconds s"
  status=0
  # The targets' game folders and libFuzzer's job files: a job ended mid-input leaves its folder here.
  (cd "$runs" && TMPDIR="$runs/tmp" "$root/build-fuzz/fuzz/fuzz_$name" "${options[@]}" "$runs/corpus" \
    "$root/fuzz/corpus/$name") \
    >"$runs/log.txt" 2>&1 || status=$?
  # The last progress line: "#<executions>: cov: <edges> ft: ..."
  last=$(grep -E '^#[0-9]+: cov: ' "$runs/log.txt" | tail -n 1 || true)
  executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  edges=$(sed -E 's/.* cov: ([0-9]+) .*/\1/' <<<"$last")
  crashes=$(find "$runs/crashes" -type f | wc -l)
  if [[ $status -ne 0 || $crashes -ne 0 ]]; then
    failed=1
    echo "   FOUND SOMETHING (exit $status): see $runs/log.txt and $runs/crashes/"
    summary+=("$(printf '%-16s %12s %8s  %s' "$name" "${executions:-?}" "${edges:-?}" "finding")")
  else
    summary+=("$(printf '%-16s %12s %8s  %s' "$name" "${executions:-?}" "${edges:-?}" "clean")")
  fi
done

printf '\n%-16s %12s %8s  %s\n' target executions edges result
printf '%s\n' "${summary[@]}"
exit $failed
