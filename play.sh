#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
. "$tundo_root/scripts/setup.sh"
build_tundo "$tundo_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$tundo_root/build/tundo" "$@"
