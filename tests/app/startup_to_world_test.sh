#!/usr/bin/env bash
# varnhold on a fresh data folder plays the start-up against its in-process sandbox to the sample map,
# printing what a player sees, and quits with 0; a second run finds its account again; Ctrl-C quits cleanly.
set -u
bin="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failures=0

source "$(dirname "$0")/expect_in_order.sh"

timeout 60 "$bin" --data-dir "$data" --until-world --frames 3000 >"$data/out" 2>"$data/err"
code=$?
[ "$code" = 0 ] || { echo "FAIL: exit $code; stderr: $(cat "$data/err")"; failures=$((failures + 1)); }
[ -s "$data/err" ] && { echo "FAIL: errors printed: $(cat "$data/err")"; failures=$((failures + 1)); }
expect_in_order "$data/out" \
  "sandbox: account service at http://127.0.0.1:" \
  "screen: splash" \
  "loading: Contacting Server.." \
  "version: v0.1.0" \
  "loading: Checking Assets.." \
  "loading: Pre-loading Assets.." \
  "loading: Loading Items" \
  "loading: Loading Weapons" \
  "version: v0.1.0 b1.0.0" \
  "screen: login menu, player \"Wayfarer\" (device) [Play]" \
  "press: Play" \
  "screen: loading" \
  "loading: Logging in.." \
  "loading: Loaded Player.." \
  "screen: world" \
  "map: entered SaltreedMarsh" \
  "varnhold stopped"
grep -q "^popup:" "$data/out" && { echo "FAIL: a popup was shown"; failures=$((failures + 1)); }

# The second run signs the same device in again.
timeout 60 "$bin" --data-dir "$data" --until-world --frames 3000 >"$data/out2" 2>&1 || {
  echo "FAIL: second run exit $?"
  failures=$((failures + 1))
}
expect_in_order "$data/out2" "screen: login menu, player \"Wayfarer\"" "map: entered SaltreedMarsh"

# An interrupt ends the run cleanly, with the exit code of a program ended by Ctrl-C.
"$bin" --data-dir "$data" >"$data/out3" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q "screen: " "$data/out3" && break
  sleep 0.1
done
kill -INT "$pid"
wait "$pid"
code=$?
[ "$code" = 130 ] || { echo "FAIL: exit $code after Ctrl-C"; failures=$((failures + 1)); }
expect_in_order "$data/out3" "quit: interrupted" "varnhold stopped"
exit $((failures > 0))
