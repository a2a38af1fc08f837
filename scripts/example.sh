#!/bin/sh
# Builds everything and runs the example managed caller under Mono.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
ensure_packages cmake g++ ninja-build libgtest-dev libbenchmark-dev libcurl4-openssl-dev libssl-dev mono-mcs mono-runtime
cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
cmake --build "$top/build" -j "$(nproc 2>/dev/null || echo 4)"
cd "$top/build/examples" && exec mono Example.exe
