#!/usr/bin/env bash
# Installs what is missing, builds the web page into build-web/ and serves it on
# http://127.0.0.1:8000/. With --build it only installs and builds.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
. "$tundo_root/scripts/setup.sh"
dir=$tundo_root/build-web
case "${1:-}" in
--build | "") ;;
*)
    echo "usage: ./web.sh [--build]" >&2
    exit 2
    ;;
esac
build_web "$dir"
[ "${1:-}" = --build ] && exit 0
echo "TUNDO is served on http://127.0.0.1:8000/ (Ctrl+C stops it)"
exec /usr/bin/python3 -m http.server 8000 --bind 127.0.0.1 --directory "$dir"
