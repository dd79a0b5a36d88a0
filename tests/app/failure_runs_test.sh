#!/usr/bin/env bash
# Runs that cannot go on end with their cause named on standard error and exit 3, against the standalone
# sandbox's knobs: a game server that closes every login asking for a reconnect, one that never answers
# the login, and one lost in the world during the default run. And two device ids are two accounts.
# The connection's time-outs are shortened through the client's settings file; every wait is on a
# condition with a generous bound.
set -u
client="$1"
sandbox="$2"
data="$(mktemp -d)"
source "$(dirname "$0")/sandbox_beside.sh"
source "$(dirname "$0")/expect_in_order.sh"

start_http_sandbox() {  # name knobs...  (HTTP only; its key in $key)
  local name="$1"
  shift
  start_sandbox "$name" "account service: http://" --https-port -1 "$@"
  key="$data/sb-$name/keys/rsa_public.pem"
  [ -n "$http" ] || { fail "the sandbox $name did not come up: $(cat "$data/sb-$name.err")"; exit 1; }
}
stop_sandbox() {
  kill -CONT "$pid" 2>/dev/null
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}
# The client's settings file with the connection's time-outs in milliseconds.
settings() {  # name disconnect-ms
  mkdir -p "$data/$1/client"
  printf '{"entries": {"DisconnectTimeoutMs": {"int": %s}, "ConnectTimeoutMs": {"int": 5000}}}\n' "$2" \
    >"$data/$1/client/settings.json"
}
run_client() {  # name args...
  local name="$1"
  shift
  timeout 150 "$client" --data-dir "$data/$name" --auth-url "$http" --rsa-public-key "$key" "$@" \
    >"$data/$name.out" 2>"$data/$name.err"
}
# An exception is printed once, not again as an error of the same text.
printed_once() {  # name
  local twice
  twice=$(sed -n 's/^\[exception\] //p' "$data/$1.err" | while read -r line; do
    grep -q -F -x -- "[error] $line" "$data/$1.err" && echo "$line"
  done)
  [ -z "$twice" ] || fail "$1: printed twice: $twice"
}

# Two installs with their own device ids are two accounts; the same id finds its account again.
start_http_sandbox accounts
run_client device-a --until-world --frames 6000 --device.deviceUniqueId=device-a || fail "device-a: exit $?"
run_client device-b --until-world --frames 6000 --device.deviceUniqueId=device-b || fail "device-b: exit $?"
run_client device-a2 --until-world --frames 6000 --device.deviceUniqueId=device-a || fail "device-a again: exit $?"
signins=$(grep -o "Sign-in Device account [0-9]*" "$data/sb-accounts.err")
[ "$(echo "$signins" | sed -n 1p)" != "$(echo "$signins" | sed -n 2p)" ] ||
  fail "two device ids signed in to one account: $signins"
[ "$(echo "$signins" | sed -n 1p)" = "$(echo "$signins" | sed -n 3p)" ] ||
  fail "the same device id found another account: $signins"
stop_sandbox

# A server that closes every login asking for a reconnect: the reconnects wait longer each time, and
# --until-world gives up after a few with exit 3.
start_http_sandbox forced --close-on-login 3
run_client forced --until-world --frames 6000
code=$?
[ "$code" = 3 ] || fail "forced reconnects: exit $code: $(tail -3 "$data/forced.out")"
grep -q -F "varnhold: stopped at the login: the game server asked for a reconnect 4 times in a row" \
  "$data/forced.err" || fail "forced reconnects: cause not named: $(cat "$data/forced.err")"
tail -n 1 "$data/forced.out" | grep -q -F "varnhold stopped before the world, at the login" ||
  fail "forced reconnects: last line $(tail -n 1 "$data/forced.out")"
n=$(grep -c "Sign-in Device" "$data/sb-forced.err")
{ [ "$n" -ge 4 ] && [ "$n" -le 6 ]; } || fail "forced reconnects: $n sign-ins, not a handful"
printed_once forced
stop_sandbox

# A server that never answers the login: each attempt fails after the connection's time-out, naming the
# server; after the retries the run quits with exit 3.
start_http_sandbox silent --stop-answering
settings silent 1500
run_client silent --until-world --frames 100000
code=$?
[ "$code" = 3 ] || fail "silent login: exit $code: $(tail -3 "$data/silent.out")"
grep -q -E "\[error\] (The game server at 127.0.0.1:[0-9]+ did not answer the login within 1.5 s|Could not connect to the game server at 127.0.0.1:[0-9]+)" \
  "$data/silent.err" || fail "silent login: the server is not named: $(cat "$data/silent.err")"
expect_in_order "$data/silent.out" \
  "popup: Failed To Connect: Error establishing communication with the server. Please check your network settings. [1]" "press: Retry" "press: Retry" "press: Retry" "press: Quit" \
  'varnhold stopped before the world, at "Failed To Connect"'
grep -q -F 'varnhold: stopped at the dialog "Failed To Connect": Error establishing communication with the server.' \
  "$data/silent.err" || fail "silent login: no closing line: $(cat "$data/silent.err")"
printed_once silent
stop_sandbox

# The game server dies while the run is "Logging in": stopped (it says goodbye) or killed (it falls
# silent), the run ends and standard error names the server, whichever step of the login it reached.
for death in TERM KILL; do
  start_http_sandbox "dying-$death" --stop-answering
  # A stopped server is told by its goodbye, not by a time-out.
  if [ "$death" = TERM ]; then settings "dying-$death" 600000; else settings "dying-$death" 3000; fi
  timeout 150 "$client" --data-dir "$data/dying-$death" --auth-url "$http" --rsa-public-key "$key" --until-world \
    --frames 100000 >"$data/dying-$death.out" 2>"$data/dying-$death.err" &
  cpid=$!
  wait_for_line "$data/dying-$death.out" "^loading: Logging in" 900
  grep -q "^loading: Logging in" "$data/dying-$death.out" ||
    fail "dying server ($death): never logging in: $(tail -3 "$data/dying-$death.out")"
  kill "-$death" "$pid"
  wait "$pid" 2>/dev/null
  pid=""
  wait "$cpid"
  code=$?
  [ "$code" = 3 ] || fail "dying server ($death): exit $code: $(tail -3 "$data/dying-$death.out")"
  grep -q -E "^\[error\] (The game server at 127.0.0.1:[0-9]+ (went away before answering the login: |did not answer the login within)|Could not connect to the game server at 127.0.0.1:[0-9]+: )" \
    "$data/dying-$death.err" || fail "dying server ($death): the server is not named: $(cat "$data/dying-$death.err")"
done

# The default run loses its game server in the world: it ends at the lost-connection dialog with exit 3
# and the dialog's reason, not at the fight's time limit.
start_http_sandbox lost
settings lost 1500
timeout 150 "$client" --data-dir "$data/lost" --auth-url "$http" --rsa-public-key "$key" \
  >"$data/lost.out" 2>"$data/lost.err" &
cpid=$!
wait_for_line "$data/lost.out" "^map: entered" 900
kill -STOP "$pid"  # nothing is acknowledged any more, as when the server's machine is gone
wait "$cpid"
code=$?
[ "$code" = 3 ] || fail "lost server: exit $code: $(tail -3 "$data/lost.out")"
expect_in_order "$data/lost.out" "map: entered" \
  'stopped: at the dialog "Disconnected": Disconnected from the server. Please check your network settings. [' \
  'varnhold stopped in the world, at "Disconnected"'
grep -q -F 'varnhold: the run ended at the dialog "Disconnected": Disconnected from the server.' "$data/lost.err" ||
  fail "lost server: cause not on standard error: $(cat "$data/lost.err")"
grep -q "no kill within" "$data/lost.out" && fail "lost server: blamed the fight"
stop_sandbox
exit $((failures > 0))
