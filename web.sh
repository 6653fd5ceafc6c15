#!/usr/bin/env bash
# Installs what is missing, builds the web page into build-web/, its site (every file the page
# is served as, and nothing else) into build-web/site/, and serves that folder on
# http://127.0.0.1:8000/, or on the port --port N names. With --build it only installs and
# builds.
set -euo pipefail
tundo_root=$(cd "$(dirname "$0")" && pwd)
usage() {
    echo "usage: ./web.sh [--build | --port N]" >&2
    exit 2
}
build_only=false
port=8000
case "${1:-}" in
"") ;;
--build) build_only=true ;;
--port)
    [[ "${2:-}" =~ ^[0-9]+$ ]] || usage
    port=$((10#$2))
    if [ ${#2} -gt 5 ] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
        echo "web.sh: there is no port $2: a port is 1 to 65535" >&2
        exit 2
    fi
    shift
    ;;
*) usage ;;
esac
[ $# -le 1 ] || usage
. "$tundo_root/scripts/setup.sh"
dir=$tundo_root/build-web
build_web "$dir"
$build_only && exit 0
exec /usr/bin/python3 "$tundo_root/scripts/serve_site.py" "$dir/site" "$port"
