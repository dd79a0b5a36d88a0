#!/usr/bin/env bash
# The standalone road as the README gives it: varnhold-sandbox in one shell, varnhold signing in at it in
# another, over HTTP and over HTTPS (trusting the sandbox's own certificate). Then the sandbox's command
# line, a port in use, and the client against a dead account service: it retries, quits and says so.
set -u
client="$1"
sandbox="$2"
data="$(mktemp -d)"
source "$(dirname "$0")/sandbox_beside.sh"

start_sandbox road "account service: https://" --https-port 0
https=$(grep -o 'https://127.0.0.1:[0-9]*/' "$data/sb-road.out")
keys="$data/sb-road/keys"
if [ -z "$http" ] || [ -z "$https" ]; then
  fail "the sandbox did not come up: $(cat "$data/sb-road.out" "$data/sb-road.err")"
  exit 1
fi

run_client() {  # name args...
  local name="$1"
  shift
  timeout 120 "$client" --data-dir "$data/$name" --until-world --frames 6000 "$@" >"$data/$name.out" 2>"$data/$name.err"
}

run_client http --auth-url "$http" --rsa-public-key "$keys/rsa_public.pem"
code=$?
[ "$code" = 0 ] || fail "over HTTP: exit $code: $(tail -3 "$data/http.out") $(cat "$data/http.err")"
grep -q "map: entered SaltreedMarsh" "$data/http.out" || fail "over HTTP the world was not entered"

run_client https --auth-url "$https" --rsa-public-key "$keys/rsa_public.pem" --ca-file "$keys/tls_cert.pem"
code=$?
[ "$code" = 0 ] || fail "over HTTPS: exit $code: $(tail -3 "$data/https.out") $(cat "$data/https.err")"
grep -q "map: entered SaltreedMarsh" "$data/https.out" || fail "over HTTPS the world was not entered"

# The default run against the standalone sandbox: its new character carries the starter kit, as the
# in-process sandbox's does, and so kills the wolf.
timeout 280 "$client" --data-dir "$data/fight" --auth-url "$http" --rsa-public-key "$keys/rsa_public.pem" \
  --device.deviceUniqueId=standalone-fighter >"$data/fight.out" 2>"$data/fight.err"
code=$?
[ "$code" = 0 ] || fail "the fight run: exit $code: $(tail -3 "$data/fight.out") $(cat "$data/fight.err")"
grep -q "^quit: the kill's experience arrived" "$data/fight.out" || fail "the fight run ended without the kill"

# The sandbox's options: help on standard output, mistakes named on standard error.
"$sandbox" --help >"$data/help.out" 2>"$data/help.err"
code=$?
{ [ "$code" = 0 ] && grep -q "usage: varnhold-sandbox" "$data/help.out" && [ ! -s "$data/help.err" ]; } ||
  fail "--help: exit $code, stdout $(cat "$data/help.out"), stderr $(cat "$data/help.err")"
check_refused() {  # code text args...
  local want="$1" text="$2"
  shift 2
  "$sandbox" "$@" >"$data/bad.out" 2>"$data/bad.err"
  local got=$?
  { [ "$got" = "$want" ] && grep -q -F -- "$text" "$data/bad.err"; } ||
    fail "varnhold-sandbox $* -> exit $got, stderr: $(cat "$data/bad.err")"
}
check_refused 2 "--http-port: 'abc' is not a port" --http-port abc
check_refused 2 "--cleaning-up: '-3' is not a whole number" --cleaning-up -3
check_refused 2 "unknown option --bogus" --bogus
check_refused 2 "--game-port needs a value" --game-port
http_port=${http##*:}
http_port=${http_port%/}
check_refused 1 "127.0.0.1:$http_port: Address already in use" --data "$data/second" --rsa-key "$keys/rsa_private.pem" \
  --http-port "$http_port" --https-port -1 --game-port 0 --second-game-port 0
game_port=$(grep -o 'game server: channel 1 on 127.0.0.1:[0-9]*' "$data/sb-road.out")
game_port=${game_port##*:}
check_refused 1 "cannot listen on UDP 127.0.0.1:$game_port: Address already in use" --data "$data/third" \
  --rsa-key "$keys/rsa_private.pem" --http-port 0 --https-port -1 --game-port "$game_port" --second-game-port -1

# An account-body key that is not the service's (here another sandbox's): the service refuses the
# sign-in, standard error names its reason and the key file, and the dialog is the update one.
"$client" --sandbox-only --data-dir "$data/other" --frames 1 >/dev/null 2>&1
other_key="$data/other/sandbox/keys/rsa_public.pem"
run_client wrongkey --auth-url "$http" --rsa-public-key "$other_key"
code=$?
[ "$code" = 3 ] || fail "with another key: exit $code"
grep -q -F "the account body does not open with this service's key); the account-body key in use is from $other_key" \
  "$data/wrongkey.err" || fail "with another key the cause was not named: $(cat "$data/wrongkey.err")"
last=$(tail -n 1 "$data/wrongkey.out")
[ "$last" = 'varnhold stopped before the world, at "Invalid Version"' ] || fail "with another key, last line: $last"

# A dead account service: the client presses Retry a few times, then Quit, and ends with exit 3.
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
run_client dead --auth-url "$http" --rsa-public-key "$keys/rsa_public.pem"
code=$?
[ "$code" = 3 ] || fail "against a dead service: exit $code"
[ "$(grep -c '^press: Retry' "$data/dead.out")" = 3 ] || fail "not three retries: $(cat "$data/dead.out")"
grep -q "^press: Quit" "$data/dead.out" || fail "no Quit pressed"
last=$(tail -n 1 "$data/dead.out")
[ "$last" = 'varnhold stopped before the world, at "Failed To Contact Login Server"' ] || fail "last line: $last"

# A sandbox without game servers names no channel: the client ends at the dialog instead of trying port 0.
"$sandbox" --data "$data/sb-nogame" --http-port 0 --https-port -1 --game-port -1 --second-game-port -1 \
  >"$data/sb-nogame.out" 2>"$data/sb-nogame.err" &
pid=$!
wait_for_line "$data/sb-nogame.out" "^account service: http://" 600
http=$(grep -o 'http://127.0.0.1:[0-9]*/' "$data/sb-nogame.out")
grep -q "^game server:" "$data/sb-nogame.out" && fail "without game servers one was announced"
run_client nogame --auth-url "$http" --rsa-public-key "$data/sb-nogame/keys/rsa_public.pem"
code=$?
[ "$code" = 3 ] || fail "without game servers: exit $code: $(tail -3 "$data/nogame.out")"
grep -q -F "127.0.0.1:0" "$data/nogame.out" "$data/nogame.err" && fail "without game servers port 0 was tried"
last=$(tail -n 1 "$data/nogame.out")
[ "$last" = 'varnhold stopped before the world, at "Failed To Contact Login Server"' ] ||
  fail "without game servers, last line: $last"
exit $((failures > 0))
