#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. The build's and the tests'
# output go to logs in the build folder; a passing run prints a line now and then naming what
# runs, and ctest's summary; a failure prints what failed and why.
# With --sanitize the suite runs in a build with AddressSanitizer and UndefinedBehaviorSanitizer;
# with --threads the tests of sound and the window, which run beside SDL's threads, run in a
# build with ThreadSanitizer.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
. "$tundo_root/scripts/setup.sh"
only=()
case "${1:-}" in
--sanitize)
    dir=$tundo_root/build-sanitize
    build_tundo "$dir" -DCMAKE_BUILD_TYPE=Debug -DTUNDO_SANITIZE=address,undefined
    ;;
--threads)
    dir=$tundo_root/build-threads
    build_tundo "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNDO_SANITIZE=thread
    only=(-R "Audio|Window|Sound|Music")
    ;;
*)
    dir=$tundo_root/build
    build_tundo "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ;;
esac
run_tests "$dir" "${only[@]}"
