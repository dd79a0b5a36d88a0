#!/usr/bin/env bash
# A port in use ends varnhold-sandbox with exit 1 and the port named, on every start (twenty starts beside
# a running sandbox that holds the ports, half of them pinned to one processor); SIGTERM ends a sandbox
# whatever it is doing. Every wait is bounded.
set -u
sandbox="$1"
data="$(mktemp -d)"
source "$(dirname "$0")/sandbox_beside.sh"
# Subshells signalled before they exec (or a watchdog stopped early) must not clean the folder up.
trap 'if [ "$BASHPID" = "$$" ]; then cleanup; fi' EXIT

# The holder: a sandbox on free ports, over HTTP and HTTPS.
start_sandbox holder "account service: https://" --https-port 0
https=$(grep -o 'https://127.0.0.1:[0-9]*/' "$data/sb-holder.out" | grep -o '[0-9]*/$' | tr -d /)
http_port=$(echo "$http" | grep -o '[0-9]*/$' | tr -d /)
[ -n "$https" ] && [ -n "$http_port" ] || { fail "the holder did not come up: $(cat "$data/sb-holder.err")"; exit 1; }
holder=$pid

# One start of a second sandbox on a port of the holder: exit 1 within the bound, the port named.
taken() {  # what port pin args...
  local what="$1" port="$2" pin="$3"
  shift 3
  local run=(timeout 60 "$sandbox" --data "$data/second" --game-port 0 --second-game-port 0 "$@")
  [ "$pin" = pinned ] && command -v taskset >/dev/null && run=(taskset -c 0 "${run[@]}")
  "${run[@]}" >"$data/second.out" 2>"$data/second.err"
  local code=$?
  [ "$code" = 1 ] || { fail "$what port in use, start $i ($pin): exit $code: $(cat "$data/second.err")"; return; }
  grep -q -F -x "varnhold-sandbox: cannot listen for $what on TCP 127.0.0.1:$port: Address already in use" \
    "$data/second.err" || fail "$what port in use, start $i ($pin): $(cat "$data/second.err")"
}
for i in $(seq 1 20); do
  pin=free
  [ $((i % 2)) = 0 ] && pin=pinned
  taken HTTPS "$https" "$pin" --http-port 0 --https-port "$https"
done
# The HTTP port too, with HTTPS after it on a free port.
taken HTTP "$http_port" free --http-port "$http_port" --https-port 0
# The holder still answers.
exec 4<>"/dev/tcp/127.0.0.1/$http_port"
printf 'GET /api/asset/version_android HTTP/1.1\r\nHost: x\r\n\r\n' >&4
read -r -t 30 status <&4
exec 4<&-
case "$status" in *" 200 "*) ;; *) fail "the holder stopped answering: $status" ;; esac

# SIGTERM in any state: while the sandbox starts (its keys are made, its ports taken) and once it runs.
stop_holder() {
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  pid=""
}
stop_holder
# Waits for the sandbox to end; false (and it is killed) when it still runs after that many seconds.
ends_within() {  # pid seconds
  rm -f "$data/watchdog"
  (sleep "$2" && kill -0 "$1" 2>/dev/null && touch "$data/watchdog" && kill -KILL "$1") &
  local dog=$!
  wait "$1" 2>/dev/null
  kill -KILL "$dog" 2>/dev/null
  wait "$dog" 2>/dev/null
  pid=""
  [ ! -e "$data/watchdog" ]
}
for delay in 0 0.05 0.2 0.5; do
  rm -rf "$data/term"
  "$sandbox" --data "$data/term" --http-port 0 --https-port 0 --game-port 0 --second-game-port 0 \
    >"$data/term.out" 2>"$data/term.err" &
  pid=$!
  sleep "$delay"
  kill -TERM "$pid"
  ends_within "$pid" 30 || fail "SIGTERM after $delay s: still running"
done
# Two in a row: the first starts the stop, the second ends whatever the stop still waits for.
start_sandbox running "account service: http://" --https-port -1
[ -n "$http" ] || fail "the sandbox did not come up: $(cat "$data/sb-running.err")"
kill -TERM "$pid"
kill -TERM "$pid" 2>/dev/null
ends_within "$pid" 30 || fail "two SIGTERMs did not end the sandbox"
exit $((failures > 0))
