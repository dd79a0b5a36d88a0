#!/usr/bin/env bash
# The standalone road as the README gives it: varnhold-sandbox in one shell, varnhold signing in at it in
# another, over HTTP and over HTTPS (trusting the sandbox's own certificate). Then the sandbox's command
# line, a port in use, and the client against a dead account service: it retries, quits and says so.
set -u
client="$1"
sandbox="$2"
data="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$sandbox" --data "$data/sandbox" --http-port 0 --https-port 0 --game-port 0 --second-game-port 0 \
  >"$data/sandbox.out" 2>"$data/sandbox.err" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "^account service: https://" "$data/sandbox.out" && break
  sleep 0.1
done
http=$(grep -o 'http://127.0.0.1:[0-9]*/' "$data/sandbox.out")
https=$(grep -o 'https://127.0.0.1:[0-9]*/' "$data/sandbox.out")
keys="$data/sandbox/keys"
if [ -z "$http" ] || [ -z "$https" ]; then
  fail "the sandbox did not come up: $(cat "$data/sandbox.out" "$data/sandbox.err")"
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
game_port=$(grep -o 'game server: channel 1 on 127.0.0.1:[0-9]*' "$data/sandbox.out")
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
exit $((failures > 0))
