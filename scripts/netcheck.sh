#!/usr/bin/env bash
# Plays the sample world's network game with two copies of the program over 127.0.0.1, for each pair of
# realms HOST:CLIENT (the host's realm, then the client's), both on the null platform with free ports,
# each saving every 360 days and at the end. Then compares each day's two files byte for byte, the header's
# "saved" line left out (it names the realm played on the machine that wrote the file), and prints a line
# a pair: "equal", "ended" when the client's realm was lost (its game ends that day, as a lost realm's does:
# the files up to that day are the same, and the host, which plays on, has dissolved that realm too), or
# the first day whose files differ and their first differing lines (or the day a program's game ended).
#   scripts/netcheck.sh [DAYS] [PAIRS...]
# DAYS defaults to 3600. The pairs default to each realm the sample's network game offers against the
# next one in the setup screen's order, both ways (BYZA:FRAN FRAN:BYZA FRAN:GERM GERM:FRAN ...).
# Ends with 1 when any pair differs, a file is missing or a program failed; 2 on bad arguments.
# The build folder is VORDANE_BUILD (default build-rel), with the program and the sample world built
# (targets vordane and sample_world); VORDANE_NETCHECK_JOBS pairs play at once (default 1);
# VORDANE_NETCHECK_EVERY days between saves (default 360), fewer to find the first day that differs. A
# pair that failed or ended keeps its folders, named below the table.
set -euo pipefail
cd "$(dirname "$0")/.."
days="${1:-3600}"
[ $# -gt 0 ] && shift
pairs=("$@")
build="${VORDANE_BUILD:-build-rel}"
jobs="${VORDANE_NETCHECK_JOBS:-1}"
every="${VORDANE_NETCHECK_EVERY:-360}"
usage() {
  echo "usage: scripts/netcheck.sh [DAYS] [HOST:CLIENT...]" >&2
  exit 2
}
case "$days$jobs$every" in *[!0-9]*) usage ;; esac
[ "$days" -ge 1 ] && [ "$jobs" -ge 1 ] && [ "$every" -ge 1 ] || usage
for pair in "${pairs[@]}"; do
  [[ "$pair" =~ ^[A-Z0-9]{4}:[A-Z0-9]{4}$ ]] || usage
done
build="$(cd "$build" && pwd)"
program="$build/vordane"
world="$build/data"
if [ ! -x "$program" ] || [ ! -f "$world/scenarios/sample_1066.qzg" ]; then
  echo "netcheck: no program or sample world in $build" >&2
  exit 2
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/vordane-netcheck.XXXXXX")"
trap 'rm -rf "$work/results" "$work/offered"; rmdir "$work" 2>/dev/null || true' EXIT
mkdir "$work/results"

# The first pair of free UDP ports (base, base + 1) from a start that differs between runs and pairs.
free_port_pair() {
  python3 - "$1" <<'EOF'
import socket, sys, os
def free(port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        s.bind(("", port))
        return True
    except OSError:
        return False
    finally:
        s.close()
start = (os.getpid() * 7 + int(sys.argv[1]) * 97) % 30000
for i in range(2000):
    base = 21000 + (start + i * 2) % 30000
    if free(base) and free(base + 1):
        print(base)
        sys.exit(0)
sys.exit(1)
EOF
}

# The realms the host's setup screen offers: a host asked for a realm the game has no ruler for names
# them and ends.
if [ ${#pairs[@]} -eq 0 ]; then
  cp -r "$world" "$work/offered"
  port=$(free_port_pair 0)
  offered=$(cd "$work/offered" && env VORDANE_PLATFORM=null VORDANE_NET_PORT="$port" VORDANE_RUN_NET=host \
    'VORDANE_RUN=scenarios\sample_1066.qzg' VORDANE_PLAY=SELJ "$program" 2>&1 >/dev/null |
    sed -n 's/^headless run: the game offers no realm SELJ, only: //p') || true
  read -r -a realms <<<"$offered"
  if [ ${#realms[@]} -lt 2 ]; then
    echo "netcheck: the sample's network game offers no two realms" >&2
    exit 2
  fi
  for ((i = 0; i + 1 < ${#realms[@]}; ++i)); do
    pairs+=("${realms[i]}:${realms[i + 1]}" "${realms[i + 1]}:${realms[i]}")
  done
fi

# One pair: both programs, then their files compared. Writes "outcome|text" to the results folder.
check_pair() {
  local pair="$1" index="$2" host="${1%:*}" client="${1#*:}" dir="$work/pair-$2" port code=0 text=""
  mkdir -p "$dir"
  cp -r "$world" "$dir/host"
  cp -r "$world" "$dir/client"
  port=$(free_port_pair "$index") || { echo "error|no free ports" >"$work/results/$index"; return; }
  # The limit only ends a hung program (a game that ended under the run waits in the front end).
  local limit=$((600 + days))
  local common=(VORDANE_PLATFORM=null VORDANE_NET_PORT="$port" VORDANE_RUN_DAYS="$days" VORDANE_RUN_SAVE=net.qzg
    VORDANE_RUN_SAVE_EVERY="$every")
  (cd "$dir/host" && timeout "$limit" env "${common[@]}" VORDANE_SEED=1066 VORDANE_RUN_NET=host 'VORDANE_RUN=scenarios\sample_1066.qzg' \
    VORDANE_PLAY="$host" VORDANE_RUN_NAME=Host "$program" >run.out 2>run.err) &
  local hosted=$!
  sleep 1
  (cd "$dir/client" && timeout "$limit" env "${common[@]}" VORDANE_RUN_NET=join:127.0.0.1 VORDANE_PLAY="$client" \
    VORDANE_RUN_NAME=Client "$program" >run.out 2>run.err) || code=$?
  wait "$hosted" || code=$((code > 0 ? code : $?))
  local outcome=equal
  local files=()
  for ((day = every; day < days; day += every)); do files+=("net_$day.qzg:$day"); done
  files+=("net.qzg:$days")
  # A realm lost ends its player's game on the day it goes: the day each program's game ended, if it did.
  local lost="" lostDay=0 side
  for side in host client; do
    local ended
    ended=$(sed -n 's/^headless run: the game ended on day \([0-9]*\)$/\1/p' "$dir/$side/run.err" 2>/dev/null | head -n 1)
    if [ -n "$ended" ] && { [ -z "$lost" ] || [ "$ended" -lt "$lostDay" ]; }; then
      lost=$side
      lostDay=$ended
    fi
  done
  for entry in "${files[@]}"; do
    local name="${entry%%:*}" day="${entry##*:}"
    local a="$dir/host/scenarios/save games/$name" b="$dir/client/scenarios/save games/$name"
    if [ -n "$lost" ] && [ "$day" -gt "$lostDay" ]; then
      outcome=differs
      # The host that plays on must have dissolved the client's lost realm as the client did: a client
      # that left for another reason leaves its realm standing there. A host's game that ended proves
      # nothing of the client's, which plays no further day.
      if [ "$lost" = host ]; then
        text="day $lostDay: the host's game ended (the files agree up to then)"
      elif [ ! -f "$a" ]; then
        text="day $day: the client's game ended on day $lostDay and the host played on no further"
      elif grep -A 1 '^country = {' "$a" | grep -q "^    tag = $client "; then
        text="day $day: the client's game ended on day $lostDay and the host still has its realm"
      else
        outcome=ended
        text="day $lostDay: the client's realm was lost, and the host plays on without it"
      fi
      break
    fi
    if [ ! -f "$a" ] || [ ! -f "$b" ]; then
      outcome=differs
      text="day $day: $([ -f "$a" ] || echo "no host file ")$([ -f "$b" ] || echo "no client file")"
      break
    fi
    if ! cmp -s <(grep -v '^    saved = ' "$a") <(grep -v '^    saved = ' "$b"); then
      outcome=differs
      text="day $day: $(diff <(grep -v '^    saved = ' "$a") <(grep -v '^    saved = ' "$b") | head -n 6 | tr '\n' ' ' || true)"
      break
    fi
  done
  if [ "$outcome" = equal ] || [ "$outcome" = ended ]; then
    if [ "$code" -ne 0 ] && [ "$outcome" = equal ]; then
      outcome=error
      text="exit $code: $(cat "$dir/host/run.out" "$dir/client/run.out" 2>/dev/null | tr '\n' ' ' || true)"
    elif grep -h "refused" "$dir/host/savedebug.txt" "$dir/client/savedebug.txt" >"$dir/refused" 2>/dev/null; then
      outcome=refused
      text="$(head -n 2 "$dir/refused" | tr '\n' ' ' || true)"
    fi
  fi
  echo "$outcome|$text" >"$work/results/$index"
  [ "$outcome" != equal ] || rm -rf "$dir"
}

running=0
for i in "${!pairs[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  check_pair "${pairs[i]}" "$i" &
  running=$((running + 1))
done
wait

failed=0
for i in "${!pairs[@]}"; do
  result="error|no result"
  [ -f "$work/results/$i" ] && result="$(cat "$work/results/$i")"
  outcome="${result%%|*}"
  text="${result#*|}"
  printf "%-9s %-7s %s\n" "${pairs[i]}" "$outcome" "$text"
  [ "$outcome" = equal ] || [ "$outcome" = ended ] || failed=1
done
for i in "${!pairs[@]}"; do
  [ -d "$work/pair-$i" ] && echo "${pairs[i]}: kept in $work/pair-$i" >&2
done
exit "$failed"
