# Sourced by the scripts: makes sure the Debian packages they need are there.
# As root it installs what is missing; otherwise it names the packages and stops.
ztxml_need_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "installing: ${missing[*]}" >&2
    apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
  else
    echo "missing Debian packages: ${missing[*]}" >&2
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# Parallel jobs for builds and ctest; ZTXML_JOBS overrides the core count.
ztxml_jobs() { echo "${ZTXML_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# ON when warnings are to fail the build: in CI (CI=true) or when asked with
# ZTXML_WERROR=ON (or any other value CMake reads as true); else OFF.
ztxml_werror() {
  local asked="${ZTXML_WERROR:-}"
  if [ -z "$asked" ]; then
    [ "${CI:-}" = true ] && asked=ON || asked=OFF
  fi
  case "${asked^^}" in
    ON | 1 | TRUE | YES | Y) echo ON ;;
    *) echo OFF ;;
  esac
}

# The build folder ROOT/build/NAME, with "-werror" added when warnings fail the
# build: the two settings never share a folder, so alternating CI's builds and
# a developer's rebuilds nothing.
# usage: ztxml_build_dir ROOT NAME
ztxml_build_dir() {
  if [ "$(ztxml_werror)" = ON ]; then
    echo "$1/build/$2-werror"
  else
    echo "$1/build/$2"
  fi
}
