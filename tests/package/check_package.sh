#!/bin/sh
# Checks of the Debian package, one per ctest:
#   build CPACK BUILD_DIR DEB ROOT   packs the build into DEB with cpack and unpacks it into ROOT
#   lintian DEB                      Debian's package checker finds no error
#   desktop-appstream ROOT           the desktop entry and the AppStream metadata are valid
#   man ROOT                         every manual page renders without a warning
#   options ROOT                     each manual page has an item for every option its program's
#                                    --help lists
set -u
mode=$1
shift
status=0

case "$mode" in
build)
    cpack=$1 build=$2 deb=$3 root=$4
    dir=$(dirname "$deb")
    rm -rf "$dir" && mkdir -p "$dir" || exit 1
    if ! (cd "$build" && "$cpack" -B "$dir") >"$dir/cpack.log" 2>&1; then
        cat "$dir/cpack.log"
        exit 1
    fi
    if [ ! -f "$deb" ]; then
        echo "cpack made no $deb:"
        ls "$dir"
        exit 1
    fi
    dpkg-deb -x "$deb" "$root" || exit 1
    dpkg-deb --info "$deb"
    ;;
lintian)
    # Informational tags are shown too; only an error fails.
    lintian --fail-on error --display-info "$1" || status=1
    ;;
desktop-appstream)
    root=$1
    found=0
    for entry in "$root"/usr/share/applications/*.desktop; do
        [ -f "$entry" ] || continue
        found=1
        # It prints nothing for a good entry, and its warnings alone do not change its status.
        out=$(desktop-file-validate "$entry" 2>&1) || status=1
        if [ -n "$out" ]; then
            echo "$out"
            status=1
        fi
    done
    [ $found -eq 1 ] || { echo "no desktop entry in $root"; status=1; }
    # The metadata with the desktop entry and icons it names, without the network.
    appstreamcli validate-tree --no-net --pedantic "$root" || status=1
    ;;
man)
    root=$1
    found=0
    for page in "$root"/usr/share/man/man*/*; do
        [ -f "$page" ] || continue
        found=1
        err=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        rc=$?
        if [ $rc -ne 0 ] || [ -n "$err" ]; then
            echo "$page (status $rc):"
            echo "$err"
            status=1
        fi
    done
    [ $found -eq 1 ] || { echo "no manual page in $root"; status=1; }
    ;;
options)
    root=$1
    for pair in snoff:man6/snoff.6.gz snoff-replay:man6/snoff-replay.6.gz; do
        program="$root/usr/games/${pair%%:*}"
        page="$root/usr/share/man/${pair#*:}"
        if ! help=$("$program" --help); then
            echo "$program --help failed"
            status=1
            continue
        fi
        options=$(printf '%s\n' "$help" | grep -oE -- '(^|[^-[:alnum:]])--?[[:alpha:]][-[:alnum:]]*' |
            sed 's/^[^-]*//' | sort -u)
        if [ -z "$options" ]; then
            echo "$program --help lists no option"
            status=1
        fi
        # The headings of the items of the OPTIONS section (the line after each .TP), with roff's
        # escaped hyphens and font changes taken out.
        headings=$(gzip -dc "$page" | sed -n '/^\.SH OPTIONS/,/^\.SH /p' |
            awk 'heading { print; heading = 0 } /^\.TP/ { heading = 1 }' |
            sed 's/\\-/-/g; s/\\f[BIRP]//g')
        for option in $options; do
            if ! printf '%s\n' "$headings" | grep -qE -- "(^|[^-[:alnum:]])$option([^-[:alnum:]]|\$)"; then
                echo "$page: OPTIONS has no item for $option, which ${pair%%:*} --help lists"
                status=1
            fi
        done
    done
    ;;
*)
    echo "unknown check: $mode"
    exit 2
    ;;
esac
exit $status
