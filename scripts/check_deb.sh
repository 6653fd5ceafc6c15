#!/usr/bin/env bash
# Makes the Debian package with cpack in a build folder and checks it: its files and fields,
# lintian, the AppStream metainfo and the desktop entry; then installs it with dpkg, runs the
# installed game headless and removes the package again, leaving nothing behind.
# Usage: scripts/check_deb.sh [BUILD_DIR]   (default: build, as ./play.sh or ./test.sh made it)
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")/.." && pwd)
. "$tundo_root/scripts/setup.sh"
build=$(cd "${1:-$tundo_root/build}" && pwd)
install_missing_packages "${tundo_package_check_packages[@]}"

app_id=io.github.tundo.Tundo
# A leftover of a run of this script killed before it could remove its install: the record of
# the install it made, so that the next run knows the package as its own and replaces it.
marker=/var/tmp/tundo-check-deb.installed
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    echo "check_deb: FAILED: $*" >&2
}
check() {
    local what=$1
    shift
    if "$@"; then pass; else fail "$what"; fi
}

work=$(mktemp -d)
as_root=()
installed_by_us=false
cleanup() {
    if $installed_by_us; then
        "${as_root[@]}" dpkg --purge tundo > "$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
        rm -f "$marker"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || {
    echo "check_deb: $build is not a configured build folder" >&2
    exit 1
}

# cpack writes the package and its staging folder in a temporary folder of ours, not the build's.
started=$(date +%s%N)
(cd "$build" && cpack -G DEB -B "$work/cpack") > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "check_deb: cpack failed" >&2
    exit 1
}
cpack_ms=$((($(date +%s%N) - started) / 1000000))
deb=$work/cpack/tundo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
    echo "check_deb: cpack made no $(basename "$deb")" >&2
    exit 1
}
echo "check_deb: $(basename "$deb"), $(stat -c %s "$deb") bytes, made by cpack in ${cpack_ms} ms"

# Exactly the game's files, and nothing else.
expected=(
    usr/games/tundo
    usr/lib/games/tundo/tundo-window.so
    usr/lib/games/tundo/tundo-png.so
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    usr/share/man/man6/tundo.6.gz
    usr/share/doc/tundo/copyright
    usr/share/doc/tundo/changelog.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/tundo.png")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort > "$work/files"
printf '%s\n' "${expected[@]}" | sort > "$work/expected"
check "the package's files differ from the game's: $(diff "$work/expected" "$work/files" | tr '\n' ' ')" \
    cmp -s "$work/expected" "$work/files"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package is '$(field Package)'" test "$(field Package)" = tundo
check "Version is '$(field Version)', not $version" test "$(field Version)" = "$version"
check "Section is '$(field Section)'" test "$(field Section)" = games
check "no Maintainer" test -n "$(field Maintainer)"
depends=$(field Depends)
check "Depends '$depends' names no libSDL2" grep -q 'libsdl2-2\.0-0 (>= ' <<< "$depends"
check "Depends '$depends' names no libpng" grep -q 'libpng16-16 (>= ' <<< "$depends"
check "the description has no long part" test "$(field Description | wc -l)" -gt 1

# Every finding of lintian fails the check, its notes and pedantic ones too, but for the tags
# named here, each with the reason it stands; none stands today. (The game is built with Debian's
# hardening flags and stripped of .comment, which lintian's hardening and section tags look for.)
accepted_tags=()
suppressed=()
[ ${#accepted_tags[@]} -eq 0 ] || suppressed=(--suppress-tags "$(IFS=,; echo "${accepted_tags[*]}")")
if lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${suppressed[@]}" \
    "$deb" > "$work/lintian.log" 2>&1; then pass; else fail lintian; fi
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/check_deb: lintian: /' || true
echo "check_deb: lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors," \
    "$(grep -c '^W:' "$work/lintian.log" || true) warnings, $(grep -c '^I:' "$work/lintian.log" || true) notes," \
    "$(grep -c '^P:' "$work/lintian.log" || true) pedantic"

tree=$work/tree
dpkg-deb -x "$deb" "$tree"
check "the metainfo does not validate" \
    appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml"
check "the metainfo and desktop entry do not validate together" \
    appstreamcli validate-tree --no-net "$tree"
check "the desktop entry does not validate" \
    desktop-file-validate "$tree/usr/share/applications/$app_id.desktop"
check "the game is not stripped" grep -q ', stripped' <(file "$tree/usr/games/tundo")

# The rest installs the package on this machine, and only over an install of our own.
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2> /dev/null; then
        as_root=(sudo)
    else
        echo "check_deb: not installing the package: not root, and sudo asks for a password"
        echo "check_deb: $passed passed, $failed failed"
        exit $((failed > 0))
    fi
fi
our_record() { dpkg-query -W -f '${Package} ${Version} ${db-fsys:Last-Modified}\n' tundo 2> /dev/null; }
if dpkg-query -W tundo > /dev/null 2>&1; then
    if [ -f "$marker" ] && [ "$(our_record)" = "$(cat "$marker")" ]; then
        echo "check_deb: replacing the install an earlier run of this script left"
    else
        echo "check_deb: a tundo package is installed, not by this script: not touching it" >&2
        echo "check_deb: remove it first (dpkg -r tundo) to run the install check" >&2
        exit 1
    fi
else
    for file in "${expected[@]}"; do
        if [ -e "/$file" ]; then
            echo "check_deb: /$file exists, from no package of ours: not installing over it" >&2
            exit 1
        fi
    done
fi

installed_by_us=true
"${as_root[@]}" dpkg -i "$deb" > "$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "check_deb: dpkg -i failed" >&2
    exit 1
}
our_record > "$marker"
check "dpkg does not list /usr/games/tundo as the package's" \
    grep -qx /usr/games/tundo <(dpkg-query -L tundo)

game=/usr/games/tundo
check "the installed game's --version does not say $version" \
    grep -q "$version" <("$game" --version 2>&1)
run=$work/run
mkdir -p "$run/out"
(cd "$run" && printf 'wait 1\nshot a\n' | "$game" --headless --script - --out "$run/out") \
    > "$work/run.log" 2>&1 || {
    cat "$work/run.log" >&2
    fail "the installed game's headless run"
}
check "the installed game's headless run wrote no a.png" \
    grep -q 'PNG image data, 640 x 480' <(file "$run/out/a.png")
# The window's module, with SDL's drivers that need no screen or sound device.
printf 'wait 1\nstate a\n' > "$run/replay.txt"
(cd "$run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$run/config" \
    "$game" --replay replay.txt --out "$run/out") > "$work/window.log" 2>&1 || {
    cat "$work/window.log" >&2
    fail "the installed game's window"
}
check "the installed game's window wrote no a.json" test -s "$run/out/a.json"

"${as_root[@]}" dpkg --purge tundo > "$work/purge.log" 2>&1 || {
    cat "$work/purge.log" >&2
    fail "dpkg --purge"
}
installed_by_us=false
rm -f "$marker"
check "dpkg still knows the package after its purge" sh -c '! dpkg-query -W tundo 2> /dev/null'
for file in "${expected[@]}"; do
    check "/$file is left after the purge" test ! -e "/$file"
done

echo "check_deb: $passed passed, $failed failed"
exit $((failed > 0))
