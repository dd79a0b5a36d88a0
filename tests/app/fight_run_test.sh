#!/usr/bin/env bash
# varnhold's default run on a fresh data folder: into the sample map, where the player presses Attack on the
# nearest enemy, walks to it, trades blows, kills it and quits with 0 once the experience has arrived.
set -u
bin="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failures=0

source "$(dirname "$0")/expect_in_order.sh"

# The fight runs on the server's clock, a blow every two seconds: generous, but bounded.
timeout 280 "$bin" --data-dir "$data" >"$data/out" 2>"$data/err"
code=$?
[ "$code" = 0 ] || { echo "FAIL: exit $code; stderr: $(cat "$data/err")"; failures=$((failures + 1)); }
[ -s "$data/err" ] && { echo "FAIL: errors printed: $(cat "$data/err")"; failures=$((failures + 1)); }
expect_in_order "$data/out" \
  "press: Play" \
  "appear: player \"Wayfarer\" (you) at (4, 2)" \
  "map: entered SaltreedMarsh" \
  "appear: npc \"Marsh Wolf\" at (" \
  "appear: static \"" \
  "press: Attack on npc \"Marsh Wolf\"" \
  "walk: to (" \
  "walk: arrived at (" \
  "attack: player \"Wayfarer\" attacks npc \"Marsh Wolf\"" \
  "hit: npc \"Marsh Wolf\" took " \
  "death: npc \"Marsh Wolf\"" \
  "xp: Strength +" \
  "quit: the kill's experience arrived" \
  "varnhold stopped"
grep -q -F "attack: npc \"Marsh Wolf\" attacks player \"Wayfarer\"" "$data/out" ||
  { echo "FAIL: the enemy never fought back"; failures=$((failures + 1)); }
grep -q -F "hit: player \"Wayfarer\" took " "$data/out" ||
  { echo "FAIL: no blow reached the player"; failures=$((failures + 1)); }
grep -q "^popup:" "$data/out" && { echo "FAIL: a popup was shown"; failures=$((failures + 1)); }
exit $((failures > 0))
