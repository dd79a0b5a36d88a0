# Sourced by the app tests: expect_in_order FILE LINE... finds each line's text in FILE after the one
# before it, and counts a failure (printing the file) at the first that is missing.
expect_in_order() {  # file lines...
  local file="$1"
  shift
  local at=0
  for want in "$@"; do
    local n
    n=$(tail -n +"$((at + 1))" "$file" | grep -n -F -m1 -- "$want" | cut -d: -f1)
    if [ -z "$n" ]; then
      echo "FAIL: missing (in order) '$want' in:"
      cat "$file"
      failures=$((failures + 1))
      return
    fi
    at=$((at + n))
  done
}
