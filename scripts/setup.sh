# Sourced by play.sh and test.sh: installs the Debian packages that are missing, then builds.

# What the game needs to be built.
tundo_game_packages=(
    build-essential cmake pkg-config gzip
    libsdl2-dev        # the window, the keys and the sound
    libpng-dev         # screenshots
    console-setup-linux # the VGA console font the glyphs are made from
    libcpp-httplib-dev # --submit sends a recording to a hall of fame
)

# What the hall of fame's server (hall/, tundo-hall) needs on top: cpp-httplib, the game's too,
# for HTTP (its parser and router; the connections are the hall's own, which bound what a
# request may send), SQLite's C library for the database of one machine, libpqxx for PostgreSQL where several
# share one, nlohmann's JSON, and OpenSSL's libcrypto for the SHA-256 that names a run.
tundo_hall_packages=(libsqlite3-dev libpqxx-dev nlohmann-json3-dev libssl-dev)

# What the tests, the benchmarks, the bot and the figures need on top: the figures, the test of
# the whole screen without a window manager and the tests of recordings run the window under an X
# server of their own (Xvfb), the tests pressing its keys through it (xdotool) and one reading its
# pixels back (xwd, in x11-apps); the hall's tests start a PostgreSQL server of their own with
# its initdb and pg_ctl (postgresql).
tundo_test_packages=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps postgresql)

# What fuzzing needs on top (scripts/fuzz.sh): clang and its sanitizer and libFuzzer run-times.
tundo_fuzz_packages=(clang libclang-rt-14-dev)

# What scripts/check_deb.sh needs on top to make the Debian package and check it.
tundo_package_check_packages=(dpkg-dev file lintian appstream desktop-file-utils)

# What the web page's build needs (./web.sh): Debian's Emscripten, acorn for emcc's JavaScript
# optimizer, binaryen's wasm-opt, which makes the program smaller, terser, which makes the
# page's scripts smaller, and libpng for the host's tool that draws the page's icon.
tundo_web_packages=(build-essential cmake gzip console-setup-linux emscripten node-acorn binaryen
    terser libpng-dev)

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

# A path as a developer reads it: from the top of the tree when it is in it.
shown_path() {
    local path=$1
    printf '%s' "${path#"$tundo_root"/}"
}

# Reads a build's output: every line goes to the log, and the terminal gets a line naming the
# step running whenever ten seconds have passed since the last, or five went by with no output
# at all, as a link does; never twice for one step. Usage: build_progress LOG [FIRST_STEP].
build_progress() {
    local log=$1 step=${2:-} percent="" shown="" last=$EPOCHSECONDS line status
    local pattern='^\[ *([0-9]+)%\] (.*)$'
    while :; do
        if IFS= read -r -t 5 line; then
            printf '%s\n' "$line" >>"$log"
            if [[ $line =~ $pattern ]]; then
                percent="${BASH_REMATCH[1]}%"
                step=${BASH_REMATCH[2]}
                [[ $step =~ ^Building\ CXX\ object\ CMakeFiles/[^/]+\.dir/(.*)\.o$ ]] &&
                    step="compiling ${BASH_REMATCH[1]}"
                [[ $step =~ ^Linking\ CXX\ (executable|static\ library)\ (.*)$ ]] &&
                    step="linking ${BASH_REMATCH[2]}"
                [[ $step == Built\ target* ]] && continue
            fi
            ((EPOCHSECONDS - last >= 10)) || continue
        else
            status=$?
            ((status > 128)) || return 0
        fi
        [ -n "$step" ] && [ "$step" != "$shown" ] || continue
        printf '  %4s  %.72s\n' "$percent" "$step"
        shown=$step
        last=$EPOCHSECONDS
    done
}

# Usage: run_build LOG [FIRST_STEP] -- COMMAND...: runs COMMAND, its output added to LOG with
# progress lines on the terminal; when it fails, what it said but for make's progress lines, and
# where the whole log is.
run_build() {
    local log=$1 first=""
    shift
    [ "$1" = -- ] || {
        first=$1
        shift
    }
    shift
    if "$@" 2>&1 | build_progress "$log" "$first"; then return 0; fi
    grep -Ev '^\[ *[0-9]+%\] |^-- ' "$log" | tail -n 200 >&2 || true
    echo "The build failed; the whole log is in $(shown_path "$log")" >&2
    return 1
}

# Usage: build_in LOG WHAT BUILD_DIR [extra cmake arguments] -- [cmake --build arguments]:
# configures and builds, its output in the log alone, progress lines on the terminal.
build_in() {
    local log=$1 what=$2 dir=$3
    shift 3
    local configure=()
    while [ "$1" != -- ]; do
        configure+=("$1")
        shift
    done
    shift
    mkdir -p "$dir"
    : >"$log"
    echo "Building $what in $(shown_path "$dir") (log: $(shown_path "$log"))"
    run_build "$log" configuring -- configure_tundo "$dir" "${configure[@]}" &&
        run_build "$log" -- cmake --build "$dir" -j "$(nproc)" "$@"
}

# Usage: build_tundo BUILD_DIR [extra cmake arguments]: everything, the hall and the tests
# included.
build_tundo() {
    local dir=$1
    shift
    install_missing_packages "${tundo_game_packages[@]}" "${tundo_hall_packages[@]}" \
        "${tundo_test_packages[@]}"
    build_in "$dir/build.log" "everything" "$dir" -DTUNDO_HALL=ON "$@" --
}

# Usage: build_game BUILD_DIR [extra cmake arguments]: the game alone.
build_game() {
    local dir=$1
    shift
    install_missing_packages "${tundo_game_packages[@]}"
    build_in "$dir/build.log" TUNDO "$dir" "$@" -- --target tundo
}

# Usage: build_hall BUILD_DIR [extra cmake arguments]: the game and the hall of fame's server.
build_hall() {
    local dir=$1
    shift
    install_missing_packages "${tundo_game_packages[@]}" "${tundo_hall_packages[@]}"
    build_in "$dir/build.log" "TUNDO and its hall" "$dir" -DTUNDO_HALL=ON "$@" -- \
        --target tundo tundo-hall
}

# Usage: build_web BUILD_DIR [TARGET]: the web page, or the target named (tundo_web_tests: the
# page and the number forms' tests), built by Debian's Emscripten, its output in a log that is
# shown only when the build fails. The site's files/ holds the game's files of the folder
# $tundo_site_files names, if any (./web.sh --files DIR), and none otherwise.
build_web() {
    local dir=$1 target=${2:-all}
    install_missing_packages "${tundo_web_packages[@]}"
    # emcc runs its JavaScript optimizer on the machine's Node.js, which finds the acorn that
    # node-acorn installs only when NODE_PATH names its folder. grep reads the whole list, as
    # dpkg would otherwise die of a closed pipe, which pipefail makes this script's end.
    local acorn modules
    acorn=$(dpkg -L node-acorn | grep '/acorn/package.json$')
    acorn=${acorn%%$'\n'*}
    modules=${acorn%/acorn/package.json}
    mkdir -p "$dir"
    local log=$dir/build.log
    echo "Building the web page (the build's log: $log)"
    local werror=OFF
    [ "${CI:-}" = true ] && werror=ON
    if ! { NODE_PATH=$modules emcmake cmake -S "$tundo_root" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DTUNDO_WERROR=$werror "-DTUNDO_SITE_FILES=${tundo_site_files:-}" &&
        NODE_PATH=$modules cmake --build "$dir" -j "$(nproc)" --target "$target"; } \
        >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "The build failed; the whole log is in $log" >&2
        return 1
    fi
}

# Usage: run_tests BUILD_DIR [ctest arguments]: the tests, ctest's whole output in
# BUILD_DIR/test.log; on the terminal a progress line every five seconds naming the tests that
# have run longest, each failure as ctest shows it, with the test's output, and ctest's summary.
run_tests() {
    local dir=$1
    shift
    local log=$dir/test.log
    echo "Testing in $(shown_path "$dir") (log: $(shown_path "$log"))"
    : >"$log"
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@" 2>&1 | test_progress "$log"
}

# Reads ctest's output into the log, and shows what run_tests says it shows.
test_progress() {
    local log=$1 line status done=0 total=0 showing=false summary=false last=$EPOCHSECONDS
    local started=() names=()
    local start_pattern='^ *Start +([0-9]+): (.+)$'
    local result_pattern='^ *([0-9]+)/([0-9]+) Test +#([0-9]+): .+ \.+ *([^ ].*)$'
    while :; do
        if IFS= read -r -t 5 line; then
            printf '%s\n' "$line" >>"$log"
            if $summary || [[ $line =~ ^[0-9]+%\ tests\ passed ]]; then
                summary=true
                printf '%s\n' "$line"
                continue
            elif [[ $line =~ $start_pattern ]]; then
                started[${BASH_REMATCH[1]}]=$EPOCHSECONDS
                names[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
                showing=false
            elif [[ $line =~ $result_pattern ]]; then
                done=${BASH_REMATCH[1]}
                total=${BASH_REMATCH[2]}
                unset "started[${BASH_REMATCH[3]}]"
                showing=false
                [[ ${BASH_REMATCH[4]} == Passed* ]] || showing=true
            fi
            $showing && printf '%s\n' "$line"
            ((EPOCHSECONDS - last >= 5)) || continue
        else
            status=$?
            ((status > 128)) || return 0
            ((EPOCHSECONDS - last >= 5)) || continue
        fi
        last=$EPOCHSECONDS
        ((${#started[@]} > 0)) && tests_running "$done" "$total" started names
    done
}

# The progress line: how many tests are done (of how many) and running, and the one that has run
# longest, its name cut short where the line would pass 80 columns.
tests_running() {
    local -n since=$3 named=$4
    local text="  $1" number longest="" seconds
    (($2 == 0)) || text="  $1/$2"
    text+=", ${#since[@]} running, longest:"
    for number in "${!since[@]}"; do
        [ -n "$longest" ] && ((since[number] >= since[longest])) || longest=$number
    done
    seconds=" ($((EPOCHSECONDS - since[longest])) s)"
    local room=$((80 - ${#text} - 1 - ${#seconds})) name=${named[$longest]}
    ((${#name} <= room)) || name="${name:0:$((room - 3))}..."
    printf '%s %s%s\n' "$text" "$name" "$seconds"
}
