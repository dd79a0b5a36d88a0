#!/usr/bin/env bash
# A damaged content pack ends the run at once with one line that names the bundle and what is wrong.
set -u
bin="$1"
pack="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
failures=0

check() {  # name expected-text
  local name="$1" text="$2"
  timeout 60 "$bin" --data-dir "$data/$name-run" --content "$data/$name" --until-world --frames 600 \
    >"$data/$name.out" 2>"$data/$name.err"
  local code=$?
  if [ "$code" = 0 ] || [ "$code" = 3 ] || ! grep -q -F -- "$text" "$data/$name.err" ||
     [ "$(wc -l <"$data/$name.err")" != 1 ] || grep -q "^screen: world" "$data/$name.out"; then
    echo "FAIL: $name -> exit $code; stderr: $(cat "$data/$name.err")"
    failures=$((failures + 1))
  fi
}
copy() {
  mkdir -p "$data/$1"
  cp -r "$pack/bundles" "$pack/catalog.json" "$data/$1/"
}

copy missing
rm "$data/missing/bundles/gamedata.json"
check missing "varnhold: content pack damaged: bundle 'gamedata': cannot open"

copy changed
echo " " >>"$data/changed/bundles/gamedata.json"
check changed "varnhold: content pack damaged: bundle 'gamedata': does not match the catalog"

# Bytes the catalog lists exactly (size and hash), yet no bundle.
relist() {  # pack
  local file="$data/$1/bundles/gamedata.json"
  local old new size
  old=$(sha256sum "$pack/bundles/gamedata.json" | cut -d' ' -f1)
  new=$(sha256sum "$file" | cut -d' ' -f1)
  size=$(stat -c %s "$file")
  sed -i -e "s/$old/$new/" -e "/\"name\": \"gamedata\",/{n;s/\"size\": [0-9]*/\"size\": $size/}" \
    "$data/$1/catalog.json"
}
copy notjson
printf 'not json' >"$data/notjson/bundles/gamedata.json"
relist notjson
check notjson "varnhold: content pack damaged: bundle 'gamedata': not a readable bundle"

copy deep
{ printf '%.0s[' $(seq 1 5000); printf '%.0s]' $(seq 1 5000); } >"$data/deep/bundles/gamedata.json"
relist deep
check deep "varnhold: content pack damaged: bundle 'gamedata': not a readable bundle"
exit $((failures > 0))
