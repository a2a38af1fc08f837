#!/bin/sh
# Runs every test: the normal build, the sanitizer build (AddressSanitizer with leak checking and
# UndefinedBehaviorSanitizer) and, through scripts/test-windows.sh, the Windows build under Wine.
# Build trees: build/, build-asan/, build-windows/ beside this script's folder.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
ensure_packages cmake g++ ninja-build libgtest-dev libbenchmark-dev libcurl4-openssl-dev libssl-dev mono-mcs mono-runtime binutils || exit 1
jobs=$(nproc 2>/dev/null || echo 4)
status=0
results=""

leg() {  # leg NAME BUILD_DIR CMAKE_ARGS...
  name=$1 dir=$2; shift 2
  echo "==== $name"
  mkdir -p "$dir"
  if cmake -S "$top" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; false; }; then
    if cmake --build "$dir" -j "$jobs"; then
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" && { results="$results\n$name: passed"; return 0; }
    fi
  fi
  results="$results\n$name: FAILED"
  status=1
}

leg "linux" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  leg "linux sanitizers" "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTAMREL_SANITIZE=ON -DTAMREL_BUILD_BENCHMARKS=OFF

if [ -x "$top/scripts/test-windows.sh" ]; then
  echo "==== windows"
  if "$top/scripts/test-windows.sh"; then results="$results\nwindows: passed"; else results="$results\nwindows: FAILED"; status=1; fi
fi

printf "%b\n" "$results"
exit $status
