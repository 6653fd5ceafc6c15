# Sourced by play.sh and test.sh: installs the Debian packages that are missing, then builds.

# What the game needs to be built.
tundo_game_packages=(
    build-essential cmake pkg-config gzip
    libsdl2-dev        # the window, the keys and the sound
    libpng-dev         # screenshots
    console-setup-linux # the VGA console font the glyphs are made from
)

# What the tests, the benchmarks, the bot and the figures need on top: the figures and the tests of
# recordings run the window under an X server of their own (Xvfb), where the tests press its keys
# as a player does (xdotool).
tundo_test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool)

# What fuzzing needs on top (scripts/fuzz.sh): clang and its sanitizer and libFuzzer run-times.
tundo_fuzz_packages=(clang libclang-rt-14-dev)

# What scripts/check_deb.sh needs on top to make the Debian package and check it.
tundo_package_check_packages=(dpkg-dev file lintian appstream desktop-file-utils)

# What the web page's build needs (./web.sh): Debian's Emscripten, acorn for emcc's JavaScript
# optimizer, and libpng for the host's tool that draws the page's icon.
tundo_web_packages=(build-essential cmake gzip console-setup-linux emscripten node-acorn libpng-dev)

# What the web page's tests need on top (scripts/web_tests.sh): GoogleTest's sources for the
# number forms' tests in WebAssembly, and the browser for the page's.
tundo_web_test_packages=(libgtest-dev chromium chromium-driver python3-selenium)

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

# Usage: build_web BUILD_DIR [TARGET]: the web page, or the target named (tundo_web_tests: the
# page and the number forms' tests), built by Debian's Emscripten, its output in a log that is
# shown only when the build fails.
build_web() {
    local dir=$1 target=${2:-all}
    install_missing_packages "${tundo_web_packages[@]}"
    # emcc runs its JavaScript optimizer on the machine's Node.js, which finds the acorn that
    # node-acorn installs only when NODE_PATH names its folder.
    local acorn modules
    acorn=$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$')
    modules=${acorn%/acorn/package.json}
    mkdir -p "$dir"
    local log=$dir/build.log
    echo "Building the web page (the build's log: $log)"
    local werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    if ! { NODE_PATH=$modules emcmake cmake -S "$tundo_root" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DTUNDO_WERROR=$werror &&
        NODE_PATH=$modules cmake --build "$dir" -j "$(nproc)" --target "$target"; } \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "The build failed; the whole log is in $log" >&2
        return 1
    fi
}
