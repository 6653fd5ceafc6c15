#!/usr/bin/env bash
# The web page's tests: builds the desktop game and the page, runs the number forms' tests
# compiled to WebAssembly under Node.js, then runs each script of tests/web/ (and a game of the
# bot's, where ./test.sh has built it) in both, in headless Chromium for the page, and compares
# every output byte for byte; and a game played in the page served by the hall of fame
# (build/tundo-hall) submitted to it and watched from its board.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")/.." && pwd)
. "$tundo_root/scripts/setup.sh"
install_missing_packages "${tundo_web_test_packages[@]}"
build_hall "$tundo_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_web "$tundo_root/build-web" tundo_web_tests
# The failures alone, and the count.
/usr/bin/node "$tundo_root/build-web/tundo_web_number_tests.js" --gtest_brief=1
# Where the developer's targets are built (./test.sh), a long game of the bot's is compared too.
bot=()
[ -x "$tundo_root/build/tundo_bot" ] && bot=("$tundo_root/build/tundo_bot")
/usr/bin/python3 "$tundo_root/tests/web/same_as_desktop.py" "$tundo_root/build/tundo" \
    "$tundo_root/build-web" "${bot[@]}"
