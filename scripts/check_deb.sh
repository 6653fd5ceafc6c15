#!/usr/bin/env bash
# Makes the Debian packages with cpack in a build folder and checks them: the game's (tundo) and,
# where the build has it, the hall of fame's (tundo-hall); their files and fields, lintian, the
# AppStream metainfo and the desktop entry; then installs them with dpkg, runs the installed
# game headless, has the installed hall verify a game the installed game recorded, and removes
# the packages again, leaving nothing behind.
# Usage: scripts/check_deb.sh [BUILD_DIR]   (default: build, as ./play.sh or ./test.sh made it)
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")/.." && pwd)
. "$tundo_root/scripts/setup.sh"
build=$(cd "${1:-$tundo_root/build}" && pwd)
install_missing_packages "${tundo_package_check_packages[@]}"

app_id=io.github.tundo.Tundo
# A leftover of a run of this script killed before it could remove its install: the record of
# the install it made, so that the next run knows the packages as its own and replaces them.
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
hall_pid=
packages=(tundo)
[ -x "$build/tundo-hall" ] && packages+=(tundo-hall)
# The hall depends on the game: it goes first.
purge_order=()
for ((i = ${#packages[@]} - 1; i >= 0; i--)); do purge_order+=("${packages[i]}"); done
cleanup() {
    [ -n "$hall_pid" ] && kill "$hall_pid" 2> /dev/null && wait "$hall_pid" 2> /dev/null
    if $installed_by_us; then
        "${as_root[@]}" dpkg --purge "${purge_order[@]}" > "$work/purge.log" 2>&1 ||
            cat "$work/purge.log" >&2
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

# cpack writes the packages and its staging folder in a temporary folder of ours, not the build's.
started=$(date +%s%N)
(cd "$build" && cpack -G DEB -B "$work/cpack") > "$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "check_deb: cpack failed" >&2
    exit 1
}
cpack_ms=$((($(date +%s%N) - started) / 1000000))
declare -A deb
for package in "${packages[@]}"; do
    deb[$package]=$work/cpack/${package}_${version}_$(dpkg --print-architecture).deb
    [ -f "${deb[$package]}" ] || {
        echo "check_deb: cpack made no $(basename "${deb[$package]}")" >&2
        exit 1
    }
    echo "check_deb: $(basename "${deb[$package]}"), $(stat -c %s "${deb[$package]}") bytes"
done
echo "check_deb: made by cpack in ${cpack_ms} ms"

# Exactly each package's files, and nothing else.
declare -A expected
expected[tundo]="usr/games/tundo
usr/lib/games/tundo/tundo-window.so
usr/lib/games/tundo/tundo-png.so
usr/lib/games/tundo/tundo-submit.so
usr/share/applications/$app_id.desktop
usr/share/metainfo/$app_id.metainfo.xml
usr/share/man/man6/tundo.6.gz
usr/share/doc/tundo/copyright
usr/share/doc/tundo/changelog.gz"
for size in 16 32 48 64 128 256; do
    expected[tundo]+="
usr/share/icons/hicolor/${size}x$size/apps/tundo.png"
done
expected[tundo-hall]="usr/bin/tundo-hall
usr/share/man/man1/tundo-hall.1.gz
usr/share/doc/tundo-hall/copyright
usr/share/doc/tundo-hall/changelog.gz
lib/systemd/system/tundo-hall.service"
declare -A section=([tundo]=games [tundo-hall]=net)
for package in "${packages[@]}"; do
    file=${deb[$package]}
    dpkg-deb -c "$file" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort > "$work/files"
    sort <<< "${expected[$package]}" > "$work/expected"
    check "$package's files differ from its own: $(diff "$work/expected" "$work/files" | tr '\n' ' ')" \
        cmp -s "$work/expected" "$work/files"
    field() { dpkg-deb -f "$file" "$1"; }
    check "Package is '$(field Package)', not $package" test "$(field Package)" = "$package"
    check "$package's Version is '$(field Version)', not $version" test "$(field Version)" = "$version"
    check "$package's Section is '$(field Section)'" test "$(field Section)" = "${section[$package]}"
    check "$package has no Maintainer" test -n "$(field Maintainer)"
    check "$package's description has no long part" test "$(field Description | wc -l)" -gt 1
done
depends=$(dpkg-deb -f "${deb[tundo]}" Depends)
check "Depends '$depends' names no libSDL2" grep -q 'libsdl2-2\.0-0 (>= ' <<< "$depends"
check "Depends '$depends' names no libpng" grep -q 'libpng16-16 (>= ' <<< "$depends"
if [ -n "${deb[tundo-hall]:-}" ]; then
    depends=$(dpkg-deb -f "${deb[tundo-hall]}" Depends)
    check "the hall's Depends '$depends' names not the game of its version" \
        grep -q "tundo (= $version)" <<< "$depends"
    for library in 'libpqxx-6\.4' 'libsqlite3-0' 'libcpp-httplib0\.11'; do
        check "the hall's Depends '$depends' names no $library" grep -q "$library (>= " <<< "$depends"
    done
fi

# Every finding of lintian fails the check, its notes and pedantic ones too, but for the tags
# named here, each with the reason it stands. (The programs are built with Debian's hardening
# flags and stripped of .comment, which lintian's hardening and section tags look for.)
# - package-supports-alternative-init-but-no-init.d-script: the hall's systemd unit runs it as a
#   user systemd makes for it alone (DynamicUser), which no init.d script can; without systemd
#   the hall is started by hand (tundo-hall(1)) or by another supervisor.
accepted_tags=(package-supports-alternative-init-but-no-init.d-script)
suppressed=()
[ ${#accepted_tags[@]} -eq 0 ] || suppressed=(--suppress-tags "$(IFS=,; echo "${accepted_tags[*]}")")
if lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${suppressed[@]}" \
    "${deb[@]}" > "$work/lintian.log" 2>&1; then pass; else fail lintian; fi
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/check_deb: lintian: /' || true
echo "check_deb: lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors," \
    "$(grep -c '^W:' "$work/lintian.log" || true) warnings, $(grep -c '^I:' "$work/lintian.log" || true) notes," \
    "$(grep -c '^P:' "$work/lintian.log" || true) pedantic"

tree=$work/tree
dpkg-deb -x "${deb[tundo]}" "$tree"
check "the metainfo does not validate" \
    appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml"
check "the metainfo and desktop entry do not validate together" \
    appstreamcli validate-tree --no-net "$tree"
check "the desktop entry does not validate" \
    desktop-file-validate "$tree/usr/share/applications/$app_id.desktop"
check "the game is not stripped" grep -q ', stripped' <(file "$tree/usr/games/tundo")
if [ -n "${deb[tundo-hall]:-}" ]; then
    dpkg-deb -x "${deb[tundo-hall]}" "$tree"
    check "the hall is not stripped" grep -q ', stripped' <(file "$tree/usr/bin/tundo-hall")
fi

# The rest installs the packages on this machine, and only over an install of our own.
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2> /dev/null; then
        as_root=(sudo)
    else
        echo "check_deb: not installing the packages: not root, and sudo asks for a password"
        echo "check_deb: $passed passed, $failed failed"
        exit $((failed > 0))
    fi
fi
our_record() {
    dpkg-query -W -f '${Package} ${Version} ${db-fsys:Last-Modified}\n' "${packages[@]}" 2> /dev/null
}
if dpkg-query -W "${packages[@]}" > /dev/null 2>&1 ||
    dpkg-query -W tundo > /dev/null 2>&1 || dpkg-query -W tundo-hall > /dev/null 2>&1; then
    if [ -f "$marker" ] && [ "$(our_record)" = "$(cat "$marker")" ]; then
        echo "check_deb: replacing the install an earlier run of this script left"
    else
        echo "check_deb: a tundo package is installed, not by this script: not touching it" >&2
        echo "check_deb: remove it first (dpkg -r ${purge_order[*]}) to run the install check" >&2
        exit 1
    fi
else
    for package in "${packages[@]}"; do
        while read -r file; do
            if [ -e "/$file" ]; then
                echo "check_deb: /$file exists, from no package of ours: not installing over it" >&2
                exit 1
            fi
        done <<< "${expected[$package]}"
    done
fi

installed_by_us=true
"${as_root[@]}" dpkg -i "${deb[@]}" > "$work/install.log" 2>&1 || {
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

# The installed hall, on a free port, verifies a game the installed game recorded and sent it
# with --submit: it finds the game where the package put it.
if [ -n "${deb[tundo-hall]:-}" ]; then
    hall=$work/hall
    mkdir -p "$hall"
    (cd "$run" && printf 'wait 2\npress a\nwait 0.5\npress a\nwait 0.5\npress 5\nwait 0.5\npress y\nwait 1\npress Space\nwait 1\npress q\nwait 4\npress n\nwait 1\n' |
        "$game" --headless --script - --out "$run/out" --record "$run/game.tundorec") \
        >> "$work/run.log" 2>&1 || fail "the installed game's recording"
    /usr/bin/tundo-hall --listen 127.0.0.1:0 --data-dir "$hall" 2> "$hall/log" &
    hall_pid=$!
    for _ in $(seq 100); do
        grep -q 'serving on' "$hall/log" && break
        sleep 0.1
    done
    port=$(sed -n 's|.*serving on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$hall/log")
    check "the installed hall does not serve: $(tail -n 3 "$hall/log")" test -n "$port"
    "$game" --submit "$run/game.tundorec" --hall "http://127.0.0.1:$port/" > "$work/submit.log" 2>&1 ||
        cat "$work/submit.log" >&2
    check "the installed game's --submit printed no address" \
        grep -q "http://127.0.0.1:$port/hall?run=1" "$work/submit.log"
    for _ in $(seq 100); do
        grep -q 'verification run 1 ' "$hall/log" && break
        sleep 0.1
    done
    check "the installed hall did not verify the run: $(tail -n 3 "$hall/log")" \
        grep -q 'verification run 1 by worker [0-9]*: verified' "$hall/log"
    kill "$hall_pid"
    wait "$hall_pid" || true
    hall_pid=
fi

"${as_root[@]}" dpkg --purge "${purge_order[@]}" > "$work/purge.log" 2>&1 || {
    cat "$work/purge.log" >&2
    fail "dpkg --purge"
}
installed_by_us=false
rm -f "$marker"
for package in "${packages[@]}"; do
    check "dpkg still knows $package after its purge" sh -c "! dpkg-query -W $package 2> /dev/null"
    while read -r file; do
        check "/$file is left after the purge" test ! -e "/$file"
    done <<< "${expected[$package]}"
done

echo "check_deb: $passed passed, $failed failed"
exit $((failed > 0))
