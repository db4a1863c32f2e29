#!/usr/bin/env bash
# The one list of Debian packages Vordane needs to build, run and test.
# Installs only what dpkg reports missing; silent when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  libsdl2-dev libsdl2-mixer-dev libenet-dev libbz2-dev
  # the video player (game/platform) and the sample world's intro clip (tools/datagen)
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # tools/datagen: the sample world's songs
  libmp3lame-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  # tools/fontgen: the sample world's bitmap fonts
  libfreetype-dev fonts-dejavu-core
  # scripts/fuzz.sh: clang and its runtime libraries, libFuzzer among them
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
