#!/usr/bin/env bash
# The client's command line: --help on standard output with 0; every malformed call on standard error
# with 2, before anything starts.
set -u
bin="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failures=0

check() {  # expected-code expected-stream args...
  local code="$1" stream="$2"
  shift 2
  "$bin" "$@" >"$data/out" 2>"$data/err"
  local got=$?
  local other=err
  [ "$stream" = err ] && other=out
  if [ "$got" != "$code" ] || ! grep -q "usage: varnhold" "$data/$stream" || [ -s "$data/$other" ]; then
    echo "FAIL: varnhold $* -> exit $got; stdout: $(cat "$data/out"); stderr: $(cat "$data/err")"
    failures=$((failures + 1))
  fi
}

check 0 out --help
check 0 out -h
check 0 out --frames 3 --help
check 2 err --bogus
check 2 err --frames
check 2 err --data-dir
check 2 err --frames ""
check 2 err --frames -1
check 2 err --frames +3
check 2 err --frames 12x
check 2 err --frames 99999999999999999999999
check 2 err --frames 1 extra

# Settings the run cannot start with: named at once, exit 2.
check_setting() {  # text args...
  local text="$1"
  shift
  "$bin" --data-dir "$data/run" --until-world "$@" >"$data/out" 2>"$data/err"
  local got=$?
  if [ "$got" != 2 ] || ! grep -q -F -- "$text" "$data/err"; then
    echo "FAIL: varnhold $* -> exit $got; stderr: $(cat "$data/err")"
    failures=$((failures + 1))
  fi
}
check_setting "--rsa-public-key" --auth-url http://127.0.0.1:9/
check_setting "cannot read $data/none.pem" --auth-url http://127.0.0.1:9/ --rsa-public-key "$data/none.pem"
check_setting "--ca-file: cannot read $data/none.pem" --ca-file "$data/none.pem"
# A file that is no usable account-body key is refused at start, naming the file and why.
echo "not a key" >"$data/text.pem"
check_setting "varnhold: --rsa-public-key: Cannot read the account-body key from $data/text.pem: not a PEM public key" \
  --auth-url http://127.0.0.1:9/ --rsa-public-key "$data/text.pem"
small="$(dirname "$0")/rsa_public_1024.pem"
check_setting "varnhold: --rsa-public-key: the account-body key from $small is a 1024-bit RSA key; account bodies go in pieces of 384 bytes, which need a key of at least 3160 bits" \
  --auth-url http://127.0.0.1:9/ --rsa-public-key "$small"
# The service's address from the settings file: the missing key is named against that file.
mkdir -p "$data/run/client"
printf '{"entries": {"AuthUrl": {"string": "http://127.0.0.1:9/"}}}\n' >"$data/run/client/settings.json"
check_setting "varnhold: the \"AuthUrl\" setting of $data/run/client/settings.json: the account service's account-body key is missing"
printf '{"entries": {"DisconnectTimeoutMs": {"int": 0}}}\n' >"$data/run/client/settings.json"
check_setting "varnhold: the \"DisconnectTimeoutMs\" setting: not a whole number of milliseconds above 0"
rm "$data/run/client/settings.json"

# A data folder that takes no file: named with the system's reason before anything starts. A path under a
# regular file refuses every user; a folder without write permission refuses all but root.
check_folder() {  # text data-dir
  "$bin" --data-dir "$2" --until-world --frames 600 >"$data/out" 2>"$data/err"
  local got=$?
  if [ "$got" != 2 ] || ! grep -q -F -- "$1" "$data/err"; then
    echo "FAIL: varnhold --data-dir $2 -> exit $got; stderr: $(cat "$data/err")"
    failures=$((failures + 1))
  fi
}
touch "$data/file"
check_folder "varnhold: the data folder: cannot create $data/file/run/client: Not a directory" "$data/file/run"
if [ "$(id -u)" != 0 ]; then
  mkdir -p "$data/locked/client"
  chmod 500 "$data/locked/client"
  check_folder "varnhold: the data folder: cannot write in $data/locked/client: Permission denied" "$data/locked"
  chmod 700 "$data/locked/client"
fi

"$bin" --frames 0 --data-dir "$data/run" >/dev/null 2>&1 || { echo "FAIL: --frames 0 exit $?"; failures=$((failures + 1)); }
exit $((failures > 0))
