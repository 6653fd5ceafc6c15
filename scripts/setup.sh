# Sourced by play.sh and test.sh: installs the Debian packages that are missing, then builds.

# What the game needs to be built.
tundo_game_packages=(
    build-essential cmake pkg-config gzip
    libsdl2-dev        # the window, the keys and the sound
    libpng-dev         # screenshots
    console-setup-linux # the VGA console font the glyphs are made from
)

# What the tests, the benchmarks, the bot and the figures need on top.
tundo_test_packages=(libgtest-dev libbenchmark-dev)

# What fuzzing needs on top (scripts/fuzz.sh): clang and its sanitizer and libFuzzer run-times.
tundo_fuzz_packages=(clang libclang-rt-14-dev)

# What scripts/check_deb.sh needs on top to make the Debian package and check it.
tundo_package_check_packages=(dpkg-dev file lintian appstream desktop-file-utils)

# Installs those of the packages named that are missing.
install_missing_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

configure_tundo() {
    local dir=$1
    shift
    local werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    cmake -S "$tundo_root" -B "$dir" -DTUNDO_WERROR=$werror "$@"
}

# Usage: build_tundo BUILD_DIR [extra cmake arguments]: everything, tests included.
build_tundo() {
    local dir=$1
    install_missing_packages "${tundo_game_packages[@]}" "${tundo_test_packages[@]}"
    configure_tundo "$@"
    cmake --build "$dir" -j "$(nproc)"
}

# Usage: build_game BUILD_DIR [extra cmake arguments]: the game alone, its output in a log that
# is shown only when the build fails.
build_game() {
    local dir=$1
    install_missing_packages "${tundo_game_packages[@]}"
    mkdir -p "$dir"
    local log=$dir/build.log
    echo "Building TUNDO (the build's log: $log)"
    if ! { configure_tundo "$@" && cmake --build "$dir" -j "$(nproc)" --target tundo; } \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "The build failed; the whole log is in $log" >&2
        return 1
    fi
}
