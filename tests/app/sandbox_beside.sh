# Sourced by the app tests that run varnhold-sandbox ("$sandbox") beside the client, with "$data" their
# scratch folder: fail MESSAGE counts a failure; wait_for_line waits, bounded, for an output line;
# start_sandbox NAME READY KNOBS... starts a sandbox in the background on free ports (data in
# $data/sb-NAME, output in $data/sb-NAME.out and .err, its pid in $pid) and waits for the output line
# that begins with READY; $http is then its HTTP address, empty when it did not come up. On exit the
# sandbox is stopped (a paused one too) and the folder removed.
pid=""
failures=0
cleanup() {
  if [ -n "$pid" ]; then
    kill -CONT "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  fi
  rm -rf "$data"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits until FILE has a line matching PATTERN, for at most TENTHS tenths of a second.
wait_for_line() {  # file pattern tenths
  for _ in $(seq 1 "$3"); do
    grep -q -- "$2" "$1" 2>/dev/null && return
    sleep 0.1
  done
}

start_sandbox() {  # name ready knobs...
  local name="$1" ready="$2"
  shift 2
  "$sandbox" --data "$data/sb-$name" --http-port 0 --game-port 0 --second-game-port 0 "$@" \
    >"$data/sb-$name.out" 2>"$data/sb-$name.err" &
  pid=$!
  wait_for_line "$data/sb-$name.out" "^$ready" 600
  http=$(grep -o 'http://127.0.0.1:[0-9]*/' "$data/sb-$name.out")
}
