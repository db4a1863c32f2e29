#!/usr/bin/env bash
# Runs a command under a virtual display of its own. Xvfb picks a free display number itself and tells
# it once it is ready (-displayfd), so tests started side by side never race for one number, as
# `xvfb-run -a` does when two start at once.
set -uo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" 2>"$folder/log" &
server=$!
if ! read -r number <"$folder/display"; then
  echo "virtual_display: Xvfb did not start" >&2
  cat "$folder/log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
