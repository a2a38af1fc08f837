#!/bin/sh
# Runs every test: the normal build, the sanitizer build (AddressSanitizer with leak checking and
# UndefinedBehaviorSanitizer), the fuzz targets for a bounded time each (clang and libFuzzer), the
# tests that use threads under ThreadSanitizer and, through scripts/test-windows.sh, the Windows
# build under Wine.
# Build trees: build/, build-asan/, build-fuzz/, build-tsan/, build-windows/ beside this script's folder.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"
ensure_packages cmake g++ ninja-build libgtest-dev libbenchmark-dev libcurl4-openssl-dev libssl-dev mono-mcs mono-runtime binutils || exit 1
ensure_packages clang libclang-rt-14-dev || exit 1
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

# The fuzz targets, each for a bounded time over a scratch copy of its seeds (the committed
# corpora and the encodings fuzz_seeds writes); a crash, leak, undefined behaviour or a run past
# the memory limit fails the leg, and the input that did it is kept in build-fuzz/artifacts/.
fuzz_seconds=${TAMREL_FUZZ_SECONDS:-30}
fuzz_leg() {
  dir=$top/build-fuzz
  echo "==== linux fuzz"
  mkdir -p "$dir"
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAMREL_BUILD_FUZZERS=ON -DTAMREL_BUILD_TESTS=OFF -DTAMREL_BUILD_BENCHMARKS=OFF \
    >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" || return 1
  work=$(mktemp -d) || return 1
  failed=0
  if "$dir/bin/fuzz_seeds" "$work/corpus" && cp -R "$top/fuzz/corpus/." "$work/corpus/"; then
    for target in decode_values decode_views uri http_headers; do
      mkdir -p "$work/corpus/$target" "$dir/artifacts/$target"
      echo "fuzz_$target: ${fuzz_seconds}s"
      if ! "$dir/bin/fuzz_$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=20 \
             -artifact_prefix="$dir/artifacts/$target/" "$work/corpus/$target" >"$dir/fuzz_$target.log" 2>&1; then
        tail -n 60 "$dir/fuzz_$target.log"
        echo "fuzz_$target FAILED; reproducer in $dir/artifacts/$target/"
        failed=1
      fi
    done
  else
    failed=1
  fi
  rm -rf "$work"
  return $failed
}
if fuzz_leg; then results="$results\nlinux fuzz: passed"; else results="$results\nlinux fuzz: FAILED"; status=1; fi

# Every C++ test program under ThreadSanitizer: those that use threads (registration and
# reporting, the logger, identifiers, the stream director, the thread-safe image, images shared
# between threads) and, as they are quick, the rest. No benchmarks; the managed test is not run.
tsan_leg() {
  dir=$top/build-tsan
  echo "==== linux thread sanitizer"
  mkdir -p "$dir"
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMREL_BUILD_BENCHMARKS=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
    >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" || return 1
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" -E '^managed$'
}
if tsan_leg; then results="$results\nlinux thread sanitizer: passed"; else results="$results\nlinux thread sanitizer: FAILED"; status=1; fi

if [ -x "$top/scripts/test-windows.sh" ]; then
  echo "==== windows"
  if "$top/scripts/test-windows.sh"; then results="$results\nwindows: passed"; else results="$results\nwindows: FAILED"; status=1; fi
fi

printf "%b\n" "$results"
exit $status
