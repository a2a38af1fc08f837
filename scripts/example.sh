#!/bin/sh
# Builds the example managed caller and what it loads (build-example/ beside this script's folder,
# without the tests and the benchmark) and runs it under Mono.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
ensure_packages cmake g++ ninja-build libcurl4-openssl-dev mono-mcs mono-runtime
dir=$top/build-example
cmake -S "$top" -B "$dir" -G Ninja -DTAMREL_BUILD_TESTS=OFF -DTAMREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target example -j "$(nproc 2>/dev/null || echo 4)"
cd "$dir/examples" && exec mono Example.exe
