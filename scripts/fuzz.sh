#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 30, at most 60) over a temporary
# copy of its corpus in fuzz/corpus/ (the hall's in hall/fuzz/corpus/), which a run never
# changes. Fails when any target reports a
# crash, a leak, a timeout or a sanitizer error; the input that did it is kept in
# build-fuzz/artifacts/TARGET/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")/.." && pwd)
. "$tundo_root/scripts/setup.sh"

seconds=${1:-30}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 60 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS]   (1 to 60, default 30)" >&2
    exit 2
fi

targets=(top_ten saved_games music script recording line_entry settings_file hall_request)
# The longest input worth trying for each target: a full file, script or line of keys, and some.
declare -A max_len=(
    [top_ten]=4096       # ten places of three lines, and lines past the 1,000-character cut
    [saved_games]=16384  # ten two-player records of 63 lines
    [music]=1024         # a few tunes, one a line
    [script]=16384       # a few thousand lines, and lines past the 4,096-character bound
    [recording]=65536    # a header with two data files' blocks, and a short game after it
    [line_entry]=512     # more keys than a row of the screen holds
    [settings_file]=4096 # the defaults three times over
    [hall_request]=16384 # a few requests on one connection, a short recording in a body
)
# Where a target's corpus is, when not in fuzz/corpus/TARGET.
declare -A corpus_of=([hall_request]=hall/fuzz/corpus/request)

install_missing_packages "${tundo_game_packages[@]}" "${tundo_hall_packages[@]}" \
    "${tundo_fuzz_packages[@]}"
build=$tundo_root/build-fuzz
CC=clang CXX=clang++ configure_tundo "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNDO_FUZZ=ON \
    -DTUNDO_HALL=ON
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

work=$(mktemp -d "${TMPDIR:-/tmp}/tundo-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=()
for target in "${targets[@]}"; do
    cp -r "$tundo_root/${corpus_of[$target]:-fuzz/corpus/$target}" "$work/$target"
    artifacts=$build/artifacts/$target
    mkdir -p "$artifacts"
    echo "== $target: $seconds s"
    if ! "$build/${target}_fuzz" "$work/$target" -max_total_time="$seconds" \
        -max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 >"$work/$target.log" 2>&1; then
        grep -v '^#' "$work/$target.log" | tail -40
        failed+=("$target")
    else
        grep -E '[[:space:]]DONE[[:space:]]|^stat::(number_of_executed_units|average_exec_per_sec)' \
            "$work/$target.log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts/)" >&2
    exit 1
fi
echo "fuzzing found nothing"
