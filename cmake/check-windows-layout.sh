#!/bin/sh
# check-windows-layout.sh BUILD_DIR CMAKE OBJDUMP DLL...
# The Windows counterpart of the run path check: in the build tree (bin/) and in an install tree
# (bin/), every DLL a module imports lies beside it unless it is a system DLL, and the modules
# share one C++ run time: each links libstdc++-6.dll and libgcc_s_seh-1.dll dynamically, so
# exceptions and heap objects cross between them.
set -eu
build=$1 cmake=$2 objdump=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cmake" --install "$build" --prefix "$tmp/prefix" >/dev/null
status=0
system='^(kernel32|msvcrt|ucrtbase|user32|advapi32|ws2_32|mswsock|shell32|ole32|oleaut32|bcrypt|crypt32|secur32|ntdll|shlwapi|rpcrt4|iphlpapi|dbghelp|api-ms-win-.*)\.dll$'
runtime="libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll"
check() {  # check DIR MODULE: prints and fails as described above
  path="$1/$2"
  if [ ! -f "$path" ]; then echo "$path: missing"; status=1; return; fi
  "$objdump" -p "$path" | sed -n 's/^[[:space:]]*DLL Name: //p' >"$tmp/imports"
  echo "$path: imports $(tr '\n' ' ' <"$tmp/imports")"
  while read -r name; do
    lower=$(printf '%s' "$name" | tr 'A-Z' 'a-z')
    printf '%s\n' "$lower" | grep -Eq "$system" && continue
    [ -f "$1/$name" ] || { echo "  $name is not beside it"; status=1; }
  done <"$tmp/imports"
  case " $runtime " in *" $2 "*) return ;; esac
  # Every module with C++ code (all but an empty one) takes the shared run time.
  if [ "$2" = tamrel_cuda.dll ] && ! grep -qx 'tamrel.dll' "$tmp/imports"; then return; fi
  for rt in libstdc++-6.dll libgcc_s_seh-1.dll; do
    grep -qx "$rt" "$tmp/imports" || { echo "  does not link $rt: it carries its own run time"; status=1; }
  done
}
for dir in "$build/bin" "$tmp/prefix/bin"; do
  for module in "$@" $runtime; do check "$dir" "$module"; done
done
# The test programs, in the build tree only.
for exe in "$build"/bin/tests_*.exe; do
  [ -f "$exe" ] && check "$build/bin" "$(basename "$exe")"
done
exit $status
