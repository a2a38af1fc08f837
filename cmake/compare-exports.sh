#!/bin/sh
# compare-exports.sh WINDOWS_DLL LINUX_SO [WINDOWS_DLL LINUX_SO]...
# Both builds of a deliverable export the same names: fails when the export table of the DLL and
# the dynamic symbol table of the shared object differ by any name. Exits 77 (skipped) when a
# shared object is not there (no Linux build of the same sources).
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
while [ $# -ge 2 ]; do
  dll=$1 so=$2
  shift 2
  if [ ! -f "$so" ]; then
    echo "no Linux build at $so: nothing to compare"
    exit 77
  fi
  ${OBJDUMP:-objdump} -p "$dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort -u >"$tmp/windows"
  nm -D --defined-only "$so" | awk '$2 ~ /^[TtWiV]$/ {print $3}' | sort -u >"$tmp/linux"
  echo "$(basename "$dll"): $(wc -l <"$tmp/windows") names; $(basename "$so"): $(wc -l <"$tmp/linux") names"
  if ! cmp -s "$tmp/windows" "$tmp/linux"; then
    comm -23 "$tmp/windows" "$tmp/linux" | sed 's/^/  only in the DLL: /'
    comm -13 "$tmp/windows" "$tmp/linux" | sed 's/^/  only in the shared object: /'
    echo "  (both builds must be of the same sources)"
    status=1
  fi
done
exit $status
