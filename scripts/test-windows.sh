#!/bin/sh
# The Windows leg: cross-builds the deliverables, the wrapped libraries and the C++ tests for
# Windows x64 with MinGW-w64 (build-windows/ beside this script's folder) and runs the tests
# under Wine. The export tables are checked against the manifests and, when build/ holds a Linux
# build of the same sources, against the Linux libraries name for name.
#
# As root on Debian the missing packages are installed; as another user they are named and the
# script fails.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${TAMREL_WINDOWS_BUILD:-$top/build-windows}
# The Linux build to compare export tables with: build/ for the default tree; none (the check is
# skipped) for another Windows tree unless TAMREL_LINUX_BUILD names one.
if [ -n "${TAMREL_WINDOWS_BUILD:-}" ]; then linux=${TAMREL_LINUX_BUILD:-$dir/no-linux-build}; else linux=${TAMREL_LINUX_BUILD:-$top/build}; fi
jobs=$(nproc 2>/dev/null || echo 4)

needed="cmake ninja-build binutils g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest"
if command -v dpkg-query >/dev/null 2>&1; then
  . "$top/scripts/packages.sh"
  ensure_packages $needed || exit 1
else
  for tool in cmake ninja nm x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool (from: $needed)" >&2; exit 1; }
  done
fi

mkdir -p "$dir"
# -O2: the optimised code of the shipped DLLs, at a compile time the CI can afford.
cmake -S "$top" -B "$dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DTAMREL_BUILD_BENCHMARKS=OFF -DTAMREL_LINUX_BUILD="$linux" \
  >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; echo "windows: configure failed" >&2; exit 1; }
cmake --build "$dir" -j "$jobs" || { echo "windows: build failed" >&2; exit 1; }

# The prefix first, once, so that the tests do not wait on each other for it.
"$top/scripts/wine-run.sh" --init "$dir" || exit 1
status=0
# A test that hangs under Wine fails after ten minutes instead of holding the run.
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 || status=1
# Let this prefix's wine server finish before returning.
WINEPREFIX="$dir/wineprefix" /usr/lib/wine/wineserver -w 2>/dev/null || true
exit $status
