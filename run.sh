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
# Straight into the 1066 sample as FRAN until the front end offers a game; either can be set otherwise.
# An empty VORDANE_START opens the main menu instead.
export VORDANE_START="${VORDANE_START-scenarios\\sample_1066.qzg}"
if [[ -n "$VORDANE_START" ]]; then
  export VORDANE_PLAY="${VORDANE_PLAY-FRAN}"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${VORDANE_PLATFORM:-}" != "null" ]]; then
  exec xvfb-run -a ../vordane "$@"
fi
exec ../vordane "$@"
