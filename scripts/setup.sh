# Sourced by play.sh and test.sh: installs the Debian packages that are missing, then builds.
# Usage: build_tundo BUILD_DIR [extra cmake arguments]

tundo_packages=(
    build-essential cmake pkg-config gzip
    libsdl2-dev        # the window, the keys and the sound
    libpng-dev         # screenshots
    console-setup-linux # the VGA console font the glyphs are made from
    libgtest-dev libbenchmark-dev
)

# What fuzzing needs on top (scripts/fuzz.sh): clang and its sanitizer and libFuzzer run-times.
tundo_fuzz_packages=(clang libclang-rt-14-dev)

# What scripts/check_deb.sh needs on top to make the Debian package and check it.
tundo_package_check_packages=(dpkg-dev file lintian appstream desktop-file-utils)

# Installs the packages named, or the game's own when none are.
install_missing_packages() {
    local wanted=("$@") missing=() package
    [ ${#wanted[@]} -eq 0 ] && wanted=("${tundo_packages[@]}")
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

build_tundo() {
    local dir=$1
    shift
    install_missing_packages
    local werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    cmake -S "$tundo_root" -B "$dir" -DTUNDO_WERROR=$werror "$@"
    cmake --build "$dir" -j "$(nproc)"
}
