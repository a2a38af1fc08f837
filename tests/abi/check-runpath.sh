#!/bin/sh
# check-runpath.sh BUILD_DIR CMAKE MAIN_LIB CUDA_LIB
# The deliverables carry the run path $ORIGIN:$ORIGIN/../lib and resolve the wrapped libraries
# through it, in the build tree and in an install tree.
set -eu
build=$1 cmake=$2 main=$3 cuda=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cmake" --install "$build" --prefix "$tmp/prefix" >/dev/null
status=0
for dir in "$build/lib" "$tmp/prefix/lib"; do
  for lib in "$main" "$cuda"; do
    path="$dir/$lib"
    rp=$(readelf -d "$path" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
    echo "$path: run path $rp"
    [ "$rp" = '$ORIGIN:$ORIGIN/../lib' ] || { echo "wrong run path"; status=1; }
    if env -u LD_LIBRARY_PATH ldd "$path" | grep -E 'libtamrel(_cuda)?\.so' | tee "$tmp/ldd" | grep -q 'not found'; then
      echo "wrapped library not found"; status=1
    fi
    cat "$tmp/ldd"
    grep -q "$dir/libtamrel.so" "$tmp/ldd" || { echo "libtamrel.so not resolved beside the deliverable"; status=1; }
  done
done
exit $status
