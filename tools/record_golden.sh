#!/usr/bin/env bash
# Records the expected outcome of the headless run of the sample world: the program plays 40 days of
# scenarios\sample_1066.qzg with the seed 1066; its saved game becomes
# tests/fixtures/golden/sample_1066_40.qzg and the qz2 scenario it exports at the end
# tests/fixtures/golden/sample_1066_40_export.qzg. Run it when a change of the game's rules changes that
# outcome on purpose, and look at the difference before committing it.
#   tools/record_golden.sh [build folder, default build-test]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORDANE_SANITIZE=ON >/dev/null
fi
cmake --build "$build" --target vordane sample_world
program="$(cd "$build" && pwd)/vordane"
world="$(mktemp -d)"
trap 'rm -rf "$world"' EXIT
cp -r "$build/data/." "$world/"
(cd "$world" && env VORDANE_PLATFORM=null VORDANE_SEED=1066 'VORDANE_RUN=scenarios\sample_1066.qzg' VORDANE_RUN_DAYS=40 \
  VORDANE_RUN_SAVE=sample_1066_40.qzg VORDANE_RUN_EXPORT=sample_1066_40_export "$program")
mkdir -p tests/fixtures/golden
cp "$world/scenarios/save games/sample_1066_40.qzg" tests/fixtures/golden/sample_1066_40.qzg
cp "$world/scenarios/qz2/sample_1066_40_export.qzg" tests/fixtures/golden/sample_1066_40_export.qzg
echo "recorded tests/fixtures/golden/sample_1066_40.qzg and sample_1066_40_export.qzg"
