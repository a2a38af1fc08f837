#!/bin/sh
# check-exports.sh LIBRARY MANIFEST
# Fails when LIBRARY (ELF shared object or PE DLL) exports a function that MANIFEST does not
# list, or lacks one that it lists.
set -eu
lib=$1 manifest=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if head -c 4 "$lib" | grep -q 'ELF'; then
  nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWiV]$/ {print $3}' | sort -u >"$tmp/have"
else
  ${OBJDUMP:-objdump} -p "$lib" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort -u >"$tmp/have"
fi
sort -u "$manifest" >"$tmp/want"
comm -13 "$tmp/want" "$tmp/have" >"$tmp/extra"
comm -23 "$tmp/want" "$tmp/have" >"$tmp/missing"
missing=$(wc -l <"$tmp/missing")
present=$(comm -12 "$tmp/want" "$tmp/have" | wc -l)
echo "$(basename "$lib"): $present of $(wc -l <"$tmp/want") exports present, $missing missing"
sed 's/^/not in the manifest: /' "$tmp/extra"
sed 's/^/missing: /' "$tmp/missing"
[ -s "$tmp/extra" ] || [ -s "$tmp/missing" ] && exit 1
exit 0
