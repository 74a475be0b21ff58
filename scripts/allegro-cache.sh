# Shared by the scripts that fetch and build the Allegro library into the cache outside the clone;
# sourced, not run. Sets: here (the clone), cache (the cache folder: SNOFF_CACHE, or
# ${XDG_CACHE_HOME:-$HOME/.cache}/snoff).
# shellcheck shell=sh disable=SC2034 # here and cache are for the scripts that source this
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${SNOFF_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snoff}
case $cache in
/*) ;;
*) echo "$(basename "$0"): the cache folder must be an absolute path: $cache" >&2; exit 2 ;;
esac
# Nothing of the library may end up in the clone, where it could be committed.
case $cache/ in
"$here"/*) echo "$(basename "$0"): the cache must be outside the clone: $cache" >&2; exit 2 ;;
esac

# Installs the Debian packages named that are missing.
install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    echo "Installing:$missing" >&2
    $sudo apt-get update -qq >&2
    # shellcheck disable=SC2086 # one word a package
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >&2
}

# Prints its arguments one a line: build options in a form that does not depend on how the
# script breaks its lines.
words() {
    printf '%s\n' "$@"
}

# A short hash of everything on standard input: a cache key.
key_of() {
    sha256sum | cut -c1-16
}
