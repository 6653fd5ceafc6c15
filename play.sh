#!/usr/bin/env bash
# Installs what the game needs, builds the game alone, and starts it in a window.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
. "$tundo_root/scripts/setup.sh"
build_game "$tundo_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$tundo_root/build/tundo" "$@"
