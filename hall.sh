#!/usr/bin/env bash
# Installs what is missing, builds the game and the hall of fame's server (build/tundo-hall)
# and the web page (build-web/site/), and starts the hall with the page on
# http://127.0.0.1:8080/: the game at /, the board at /hall. Its runs are kept in
# hall-data/hall.sqlite unless --data-dir or --database says otherwise; every option after
# ./hall.sh goes to tundo-hall (./hall.sh --help lists them).
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
. "$tundo_root/scripts/setup.sh"
build_hall "$tundo_root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_web "$tundo_root/build-web"
data=(--data-dir "$tundo_root/hall-data")
for option in "$@"; do
    case "$option" in
    --data-dir | --data-dir=* | --database | --database=*) data=() ;;
    esac
done
exec "$tundo_root/build/tundo-hall" --site "$tundo_root/build-web/site" "${data[@]}" "$@"
