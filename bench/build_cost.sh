#!/usr/bin/env bash
# What a clean build costs: configures and builds every target into a temporary folder (no compiler cache)
# and prints the processor seconds (user + system, of the build and everything it ran), the wall seconds
# and the processor milliseconds per line of src, tests and bench.
#   bench/build_cost.sh [jobs]        jobs defaults to nproc; extra cmake options go in VH_CMAKE_ARGS
# With VH_BUILD_DIR set, that folder (which must not exist yet) is used and kept.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${1:-$(nproc)}
if [ -n "${VH_BUILD_DIR:-}" ]; then
  [ ! -e "$VH_BUILD_DIR" ] || { echo "build_cost: $VH_BUILD_DIR exists already" >&2; exit 2; }
  mkdir -p "$VH_BUILD_DIR"
  build=$(cd "$VH_BUILD_DIR" && pwd)
else
  build=$(mktemp -d "${TMPDIR:-/tmp}/vh-build-cost.XXXXXX")
  trap 'rm -rf "$build"' EXIT
fi

lines=$(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 cat | wc -l)

# Processor time of this shell's children that have ended (the builtin runs in this shell: a subshell
# would count only its own).
cpu_seconds() {
  times > "$build/times"
  cpu=$(awk 'NR == 2 { gsub(/[ms]/, " "); print $1 * 60 + $2 + $3 * 60 + $4 }' "$build/times")
}

cpu_seconds
start_cpu=$cpu
start_wall=$(date +%s.%N)
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER= \
  ${VH_CMAKE_ARGS:-} > "$build/configure.log"
cmake --build "$build" -j"$jobs" > "$build/build.log" || { tail -n 40 "$build/build.log"; exit 1; }
end_wall=$(date +%s.%N)
cpu_seconds
end_cpu=$cpu

awk -v c0="$start_cpu" -v c1="$end_cpu" -v w0="$start_wall" -v w1="$end_wall" -v lines="$lines" -v jobs="$jobs" '
  BEGIN {
    cpu = c1 - c0; wall = w1 - w0
    printf "build_cost: %d jobs, %d lines of src, tests and bench\n", jobs, lines
    printf "processor: %.0f s (user + system)\n", cpu
    printf "wall: %.0f s\n", wall
    printf "per line: %.1f ms of processor time\n", cpu * 1000 / lines
  }'
