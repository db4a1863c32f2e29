#!/usr/bin/env bash
# Plays the sample world headless for a century (or YEARS) with one seed, every country in the computer's
# hands, saving every ten years, and prints a table per decade read from the saved games: the living
# characters (men, women) at the decade's end, those born and dead in it, how many of those alive at its
# start died in it (dead0, and dead% of them), the marriages begun, the realms
# whose ruler changed, the realms alive at its end and the wars begun and ended (wars seen at the saves).
#   scripts/century.sh [SEED] [YEARS]
# SEED defaults to 1066, YEARS to 100. The program and the laid-out world come from the build folder
# VORDANE_BUILD (default build, the folder of ./run.sh), built in Release when it has no program yet.
# The run plays in a copy of the world, which goes at the end. Ends with the program's exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
seed="${1:-1066}"
years="${2:-100}"
build="${VORDANE_BUILD:-build}"
case "$seed$years" in *[!0-9]*) echo "usage: scripts/century.sh [SEED] [YEARS]" >&2; exit 2 ;; esac
[ "$years" -ge 1 ] || { echo "usage: scripts/century.sh [SEED] [YEARS]" >&2; exit 2; }

if [ ! -x "$build/vordane" ] || [ ! -d "$build/data" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORDANE_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target vordane sample_world >/dev/null
fi
program="$(cd "$build" && pwd)/vordane"
world="$(mktemp -d)"
trap 'rm -rf "$world"' EXIT
cp -r "$build/data/." "$world/"

days=$((years * 360))
start=$(date +%s%N)
set +e
(cd "$world" && env VORDANE_PLATFORM=null VORDANE_SEED="$seed" 'VORDANE_RUN=scenarios\sample_1066.qzg' \
  VORDANE_RUN_DAYS=0 VORDANE_RUN_SAVE=century_0.qzg "$program" >/dev/null 2>"$world/run.err") &&
(cd "$world" && env VORDANE_PLATFORM=null VORDANE_SEED="$seed" 'VORDANE_RUN=scenarios\sample_1066.qzg' \
  VORDANE_RUN_DAYS="$days" VORDANE_RUN_SAVE=century.qzg VORDANE_RUN_SAVE_EVERY=3600 "$program" \
  >"$world/run.out" 2>"$world/run.err")
code=$?
set -e
elapsed=$((($(date +%s%N) - start) / 10000000))
seconds="$((elapsed / 100)).$(printf %02d $((elapsed % 100)))"
cat "$world/run.out"
if [ "$code" -ne 0 ]; then
  head -c 2000 "$world/run.err" >&2
  exit "$code"
fi

# The snapshots in order: the game as set up, each tenth year, and the end when it falls between.
saves="$world/scenarios/save games"
files=("$saves/century_0.qzg")
for ((day = 3600; day < days; day += 3600)); do files+=("$saves/century_$day.qzg"); done
files+=("$saves/century.qzg")

echo "seed $seed, $years years, $seconds s"
awk -v years="$years" '
function monthIndex(name,   i) {
  for (i = 0; i < 12; ++i) if (months[i] == name) return i
  return 0
}
# A date as YYYYMMDD (month from 0), as saved games write the dates of characters.
function dateValue(t) { return t ~ /^[0-9]+$/ ? t + 0 : 0 }
function reset() { depth = 0; expectValue = 0; pendingKey = "" }
BEGIN {
  split("january february march april may june july august september october november december", m, " ")
  for (i = 1; i <= 12; ++i) months[i - 1] = m[i]
  snap = -1
}
FNR == 1 { ++snap; reset() }
{
  line = $0
  sub(/\r$/, "", line)
  # Quoted texts become one token without spaces or braces.
  while (match(line, /"[^"]*"/)) {
    q = substr(line, RSTART + 1, RLENGTH - 2)
    gsub(/[ \t{}=]/, "_", q)
    if (q == "") q = "_"
    line = substr(line, 1, RSTART - 1) q substr(line, RSTART + RLENGTH)
  }
  gsub(/\{/, " { ", line); gsub(/\}/, " } ", line); gsub(/=/, " = ", line)
  n = split(line, tok, /[ \t]+/)
  for (k = 1; k <= n; ++k) {
    t = tok[k]
    if (t == "") continue
    if (t == "=") { expectValue = 1; continue }
    if (t == "{") {
      path[++depth] = expectValue ? pendingKey : ""
      expectValue = 0
      if (depth == 1) open1(path[1])
      continue
    }
    if (t == "}") {
      if (depth == 1) close1(path[1])
      if (depth > 0) --depth
      expectValue = 0
      continue
    }
    if (expectValue) { value(t); expectValue = 0; continue }
    if (depth == 2 && path[1] == "country" && path[2] == "controlledprovinces") land = 1
    pendingKey = t
  }
}
function open1(key) {
  cid = ""; birth = 0; death = 0; gender = ""; tag = ""; ruler = ""; land = 0; y = 0; mo = 0; d = 0
  inRel = (key == "relations")
}
# The full key path of a value: path[1]/path[2]/.../key.
function where(key,   p, i) {
  p = ""
  for (i = 1; i <= depth; ++i) p = p path[i] "/"
  return p key
}
function value(t,   w) {
  w = where(pendingKey)
  if (w == "character/id/id") cid = t
  else if (w == "character/gender") gender = t
  else if (w == "character/date") birth = dateValue(t)
  else if (w == "character/deathdate") death = dateValue(t)
  else if (w == "country/tag") tag = t
  else if (w == "country/ruler/character/id") ruler = t
  else if (w ~ /^relations\/marrige\/startdate\/(year|month|day)$/) marriageDate(w, t)
  else if (w == "globaldata/war/id/id") { warId = t; warSeen[snap, t] = 1; known[t] = 1 }
  else if (w ~ /^globaldata\/war\/startdate\/(year|month|day)$/) warDate(w, t)
}
function part(w, t) {
  if (w ~ /year$/) y = t + 0
  else if (w ~ /month$/) mo = monthIndex(t)
  else d = t + 0
  return y * 10000 + mo * 100 + d
}
function marriageDate(w, t) {
  marriageStart[snap, marriageCount[snap] + 0] = part(w, t)
  if (w ~ /day$/) ++marriageCount[snap]
}
function warDate(w, t) {
  warStart[warId] = part(w, t)
}
function close1(key) {
  # Negative ids are the placeholders the game makes for itself.
  if (key == "character" && cid != "" && cid !~ /^-/) {
    chars[snap]++
    seen[snap, cid] = 1
    if (death == 0) { alive[snap]++; aliveAt[snap, cid] = 1; if (gender == "female") women[snap]++; else men[snap]++ }
    born[snap, cid] = birth; died[snap, cid] = death; ids[snap, chars[snap]] = cid
  } else if (key == "country" && tag != "" && tag != "NONE" && tag != "REBE") {
    rulerOf[snap, tag] = ruler
    if (land && ruler != "") realms[snap]++
    tags[tag] = 1
  }
}
END {
  last = snap
  printf "%-11s %6s %5s %5s %6s %5s %5s %5s %5s %9s %7s %6s %5s %5s\n", "decade", "living", "men", "women", "x1066", "born", "dead", "dead0", "dead%", "marriages", "rulers", "realms", "wars+", "wars-"
  printf "%-11s %6d %5d %5d %6.2f %5s %5s %5s %5s %9s %7s %6d %5s %5s\n", "1066", alive[0], men[0], women[0], 1, "", "", "", "", "", "", realms[0], "", ""
  rulers = 0
  for (s = 1; s <= last; ++s) {
    from = (1066 + 10 * (s - 1)) * 10000
    to = (s == last) ? (1066 + years) * 10000 : (1066 + 10 * s) * 10000
    b = 0; dd = 0
    for (i = 1; i <= chars[last]; ++i) {
      c = ids[last, i]
      # Born in the game: new at this save and born in the decade, not a grown relative made on the way.
      if ((s, c) in seen && !((s - 1, c) in seen) && born[last, c] >= from) ++b
      if (died[last, c] >= from && died[last, c] < to) ++dd
    }
    # The toll of the decade on those alive at its start: the share of them dead by its end (the
    # spouses, kin and children who join the world during the decade are not in that base).
    d0 = 0
    for (i = 1; i <= chars[s - 1]; ++i) {
      c = ids[s - 1, i]
      if (((s - 1, c) in aliveAt) && !((s, c) in aliveAt)) ++d0
    }
    mar = 0
    for (i = 0; i < marriageCount[last]; ++i) if (marriageStart[last, i] >= from && marriageStart[last, i] < to) ++mar
    changed = 0
    for (t in tags) if (((s - 1, t) in rulerOf) && ((s, t) in rulerOf) && rulerOf[s - 1, t] != rulerOf[s, t]) ++changed
    rulers += changed
    wn = 0; we = 0
    for (w in known) {
      if ((s, w) in warSeen && !((s - 1, w) in warSeen)) ++wn
      if ((s - 1, w) in warSeen && !((s, w) in warSeen)) ++we
    }
    label = sprintf("%d-%d", 1066 + 10 * (s - 1), to / 10000)
    printf "%-11s %6d %5d %5d %6.2f %5d %5d %5d %5.1f %9d %7d %6d %5d %5d\n", label, alive[s], men[s], women[s], alive[0] ? alive[s] / alive[0] : 0, b, dd, d0, alive[s - 1] ? 100 * d0 / alive[s - 1] : 0, mar, changed, realms[s], wn, we
  }
  # The wars begun in the first half of the run that are no longer at its last save.
  half = (1066 + int(years / 2)) * 10000
  early = 0; ended = 0
  for (w in known) if (warStart[w] < half) { ++early; if (!((last, w) in warSeen)) ++ended }
  printf "realms whose ruler changed, summed over the decades: %d\n", rulers
  printf "wars begun before %d (seen at a save): %d, ended by the end: %d\n", half / 10000, early, ended
}
' "${files[@]}"
