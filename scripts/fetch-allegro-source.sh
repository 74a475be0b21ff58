#!/bin/sh
# Gets the Allegro library's source as Debian ships it (source package allegro4.4, upstream
# version 4.4.3.1), checks its tarball against the .dsc and unpacks it into a cache outside the
# clone. Prints the unpacked tree's path on stdout; everything else goes to stderr.
#
# apt runs with a source list, index folder and cache of our own: the list is made from the
# machine's own apt sources (same addresses and suites, type deb-src), so the project names no
# address and the system's apt state is left as it is.
#
# SNOFF_CACHE overrides the cache folder (default: ${XDG_CACHE_HOME:-$HOME/.cache}/snoff).
set -eu

package=allegro4.4
upstream=4.4.3.1

# shellcheck source=scripts/allegro-cache.sh
. "$(dirname "$0")/allegro-cache.sh"

top=$cache/allegro-src
tree=$top/$upstream/tree
mkdir -p "$top"
if [ -f "$tree/.complete" ]; then
    cat "$tree/.complete"
    exit 0
fi

missing=""
for p in apt flock tar gzip; do command -v "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "$missing" ]; then
    echo "fetch-allegro-source: missing tools:$missing" >&2
    exit 1
fi

# Another developer (or build) on this machine may be fetching into the same cache.
exec 9>"$top/.lock"
flock 9
if [ -f "$tree/.complete" ]; then
    cat "$tree/.complete"
    exit 0
fi

state=$top/apt
rm -rf "$state"
mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial"
list=$state/snoff-src.sources

# Where this machine's apt reads its sources from.
system_list=/etc/apt/sources.list
system_parts=/etc/apt/sources.list.d
eval "$(apt-config shell system_list Dir::Etc::SourceList/f system_parts Dir::Etc::SourceParts/d)"

# One-line entries ("deb [opts] URI SUITE COMPONENTS...") become deb822 stanzas of type deb-src.
one_line_to_deb822() {
    awk '
    /^[ \t]*(#|$)/ { next }
    $1 != "deb" && $1 != "deb-src" { next }
    {
        signed = ""; trusted = ""; i = 2
        if ($2 ~ /^\[/) {
            opts = ""
            for (; i <= NF; i++) {
                opts = opts " " $i
                if ($i ~ /\]$/) { i++; break }
            }
            gsub(/[\[\]]/, " ", opts)
            n = split(opts, o, /[ \t]+/)
            for (k = 1; k <= n; k++) {
                if (o[k] ~ /^signed-by=/) { signed = substr(o[k], 11) }
                if (o[k] == "trusted=yes") { trusted = "yes" }
            }
        }
        uri = $i; suite = $(i + 1); comps = ""
        for (k = i + 2; k <= NF; k++) comps = comps " " $k
        if (uri == "" || suite == "" || uri ~ /^cdrom:/) next
        print "Types: deb-src"
        print "URIs: " uri
        print "Suites: " suite
        if (comps != "") print "Components:" comps
        if (signed != "") print "Signed-By: " signed
        if (trusted != "") print "Trusted: yes"
        print ""
    }' "$1"
}

# deb822 stanzas that name "deb" or "deb-src" are kept whole (an inline Signed-By key too),
# typed deb-src; disabled stanzas and comments are left out.
deb822_to_src() {
    awk '
    function flush() {
        if (n > 0 && wanted && !disabled) {
            for (k = 1; k <= n; k++) print lines[k]
            print ""
        }
        n = 0; wanted = 0; disabled = 0
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
        line = $0
        if (line ~ /^[Tt][Yy][Pp][Ee][Ss]:/) {
            types = substr(line, 7)
            if (types ~ /(^|[ \t])deb(-src)?([ \t]|$)/) wanted = 1
            line = "Types: deb-src"
        } else if (line ~ /^[Ee][Nn][Aa][Bb][Ll][Ee][Dd]:[ \t]*[Nn][Oo]/) {
            disabled = 1
        }
        lines[++n] = line
    }
    END { flush() }' "$1"
}

: >"$list"
[ -f "$system_list" ] && one_line_to_deb822 "$system_list" >>"$list"
for f in "$system_parts"/*.list; do
    [ -f "$f" ] && one_line_to_deb822 "$f" >>"$list"
done
for f in "$system_parts"/*.sources; do
    [ -f "$f" ] && deb822_to_src "$f" >>"$list"
done
if ! grep -q '^Types: deb-src' "$list"; then
    echo "fetch-allegro-source: no apt source found in $system_list or $system_parts" >&2
    exit 1
fi

set -- -q -o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts="$state/parts" \
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" \
    -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="" -o Acquire::Languages=none
# apt hands downloads to its unprivileged user, who cannot enter root's home: download as root.
[ "$(id -u)" -eq 0 ] && set -- "$@" -o APT::Sandbox::User=root

echo "fetch-allegro-source: reading the source index ($list)" >&2
apt-get "$@" update >&2

# The newest Debian revision of the upstream version we build.
version=$(apt-cache "$@" showsrc "$package" | awk -v up="$upstream" '
    /^Package: / { pkg = $2 }
    /^Version: / && pkg == "'"$package"'" {
        v = $2; u = v; sub(/^[0-9]+:/, "", u); sub(/-[^-]*$/, "", u)
        if (u == up) print v
    }' | sort -V | tail -n 1)
if [ -z "$version" ]; then
    echo "fetch-allegro-source: no $package $upstream in the sources of this machine" >&2
    exit 1
fi

download=$top/$upstream/download
rm -rf "$download"
mkdir -p "$download"
echo "fetch-allegro-source: downloading $package $version" >&2
# Only the original tarball is needed; a missing Debian patch tarball must not stop us.
(cd "$download" && apt-get "$@" source --download-only "$package=$version" >&2) ||
    echo "fetch-allegro-source: apt-get source did not get every file; checking what came" >&2

noepoch=${version#*:}
dsc=$download/${package}_$noepoch.dsc
orig=${package}_$upstream.orig.tar.gz
if [ ! -f "$dsc" ] || [ ! -f "$download/$orig" ]; then
    echo "fetch-allegro-source: $dsc or $orig was not downloaded" >&2
    exit 1
fi

want=$(awk -v f="$orig" '
    /^Checksums-Sha256:/ { on = 1; next }
    /^[^ ]/ { on = 0 }
    on && $3 == f { print $1 }' "$dsc")
got=$(sha256sum "$download/$orig" | cut -d' ' -f1)
if [ -z "$want" ] || [ "$want" != "$got" ]; then
    echo "fetch-allegro-source: $orig does not match $dsc (want '$want', got '$got')" >&2
    exit 1
fi
echo "fetch-allegro-source: $orig sha256 $got matches the .dsc" >&2

rm -rf "$tree" "$tree.new"
mkdir -p "$tree.new"
tar -xzf "$download/$orig" -C "$tree.new" --no-same-owner
src=$(find "$tree.new" -mindepth 1 -maxdepth 1 -type d)
if [ "$(printf '%s\n' "$src" | wc -l)" -ne 1 ] || [ ! -f "$src/CMakeLists.txt" ]; then
    echo "fetch-allegro-source: unexpected layout in $orig" >&2
    exit 1
fi
mv "$tree.new" "$tree"
src=$tree/$(basename "$src")
echo "$src" >"$tree/.complete"
rm -rf "$state"
echo "$src"
