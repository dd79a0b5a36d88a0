#!/usr/bin/env bash
# The designers' preview tool over the sample pack: a seeded run repeats to the byte, the results are
# kept in --out, and a malformed call is refused with 2 before anything runs.
set -u
bin="$1"
data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for asset in "$data"/previews/*.json; do
  "$bin" "$asset" --pack "$data" --generate --seed 11 >"$work/a" 2>"$work/err" || fail "$asset: exit $?: $(cat "$work/err")"
  "$bin" "$asset" --pack "$data" --generate --seed 11 >"$work/b" 2>/dev/null
  cmp -s "$work/a" "$work/b" || fail "$asset: a seeded run does not repeat"
  [ -s "$work/err" ] && fail "$asset: errors: $(cat "$work/err")"
done
battle="$data/previews/swordsman_against_marsh_wolf.json"
"$bin" "$battle" --pack "$data" --generate --out "$work/out.json" >/dev/null || fail "--out: exit $?"
grep -q '"HeroResults"' "$work/out.json" && grep -q '"WinCount"' "$work/out.json" || fail "--out keeps no results"
grep -q "Marsh Wolf" <("$bin" "$battle" --pack "$data" --generate) || fail "the pack's enemy is not named"

"$bin" --help | grep -q "usage: vh_battle_preview" || fail "--help"
for args in "" "--seed" "--seed x $battle" "--seed -3 $battle" "--bogus $battle" "$battle --pack"; do
  # shellcheck disable=SC2086
  "$bin" $args >/dev/null 2>"$work/err"
  code=$?
  [ "$code" = 2 ] && grep -q "usage:" "$work/err" || fail "'$args' -> exit $code"
done
"$bin" "$work/missing.json" >/dev/null 2>&1
[ $? = 1 ] || fail "a missing asset is not an error"
echo '{"$type": "PreviewBattleNpcObject", "Hero": {"name": "H"}}' >"$work/broken.json"
"$bin" "$work/broken.json" --pack "$data" >/dev/null 2>"$work/err"
[ $? = 1 ] && grep -q "no target" "$work/err" || fail "a preview without a target: $(cat "$work/err")"
exit $((failures > 0))
