#!/usr/bin/env bash
# Builds Vordane (Release), lays out the sample world in build/data and starts the game in it.
# A switch is passed on: ./run.sh WINDOW or ./run.sh DEBUG. The whole command line is compared with each
# switch, so only one can be given: "./run.sh DEBUG WINDOW" sets neither.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORDANE_TESTS=OFF >/dev/null
# The sample world (the hand-written files of data/ plus what tools/ generates) goes to build/data.
cmake --build build --target vordane sample_world

cd build/data
# The front end opens: the main menu, Single player, a scenario and a realm. VORDANE_START and VORDANE_PLAY,
# when set, still begin a game at once (a development switch; see README.md).
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${VORDANE_PLATFORM:-}" != "null" ]]; then
  exec xvfb-run -a ../vordane "$@"
fi
exec ../vordane "$@"
