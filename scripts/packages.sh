# Sourced by the scripts: ensure_packages PKG... installs the missing Debian packages when run as
# root, and otherwise names them and fails.
ensure_packages() {
  missing=""
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing >/dev/null || {
      echo "could not install:$missing" >&2; return 1; }
  else
    echo "missing Debian packages:$missing (install them, or run this as root)" >&2
    return 1
  fi
}
