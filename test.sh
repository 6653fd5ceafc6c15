#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# With --sanitize the suite runs in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
. "$tundo_root/scripts/setup.sh"
if [ "${1:-}" = --sanitize ]; then
    dir=$tundo_root/build-sanitize
    build_tundo "$dir" -DCMAKE_BUILD_TYPE=Debug -DTUNDO_SANITIZE=address,undefined
else
    dir=$tundo_root/build
    build_tundo "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
