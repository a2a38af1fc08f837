#!/bin/sh
# wine-run.sh PROGRAM [ARGS...]
# wine-run.sh --init BUILD_DIR      (only creates the prefix of that build)
# Runs a Windows program of a cross build under Wine, quietly, in the build tree's own Wine
# prefix (WINEPREFIX if set, else <build>/wineprefix, the build being the nearest folder above
# PROGRAM that holds CMakeCache.txt). The prefix is created on first use, once, also when several
# tests start at the same time. The exit code is the program's.
set -eu
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARGS...] | --init BUILD_DIR" >&2; exit 2; }
init=""
if [ "$1" = --init ]; then
  [ $# -eq 2 ] || { echo "usage: $0 --init BUILD_DIR" >&2; exit 2; }
  init=1
  WINEPREFIX=${WINEPREFIX:-$(cd "$2" && pwd)/wineprefix}
fi
wine=${WINE:-}
if [ -z "$wine" ]; then
  for w in /usr/lib/wine/wine64 wine64 wine; do
    if command -v "$w" >/dev/null 2>&1; then wine=$w; break; fi
  done
fi
[ -n "$wine" ] || { echo "wine-run.sh: no wine64 found" >&2; exit 127; }
wineserver=$(dirname "$(command -v "$wine")")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" != / ] || dir=$(cd "$(dirname "$1")" && pwd)
  WINEPREFIX=$dir/wineprefix
fi
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No installer dialogs for the .NET and HTML engines, no desktop window.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export DISPLAY=
export HOME=${HOME:-$WINEPREFIX}

ready=$WINEPREFIX/.ready
if [ ! -f "$ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || { echo "wine-run.sh: wineboot failed in $WINEPREFIX" >&2; exit 1; }
      "$wineserver" -w 2>/dev/null || true
      : >"$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
[ -z "$init" ] || exit 0
exec "$wine" "$@"
