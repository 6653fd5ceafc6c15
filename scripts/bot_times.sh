#!/usr/bin/env bash
# One game of a bot, timed apart from the game it plays: the wall seconds, the bot's own CPU
# seconds (user and system) and the game's.
# Usage: scripts/bot_times.sh BOT TUNDO DIR [more options of the bot, e.g. --levels 300]
set -euo pipefail
bot=$1
tundo=$(realpath "$2")
dir=$3
shift 3
record=$(mktemp -d)
trap 'rm -rf "$record"' EXIT
# The bot starts the game through a shell that notes the game's times when it ends.
cat >"$record/tundo" <<EOF
#!/usr/bin/env bash
'$tundo' "\$@"
status=\$?
times >'$record/game'
exit \$status
EOF
chmod +x "$record/tundo"
: >"$record/game"
start=$(date +%s.%N)
(
    set +e
    "$bot" --tundo "$record/tundo" --out "$dir" "$@"
    echo $? >"$record/status"
    times >"$record/all"
)
end=$(date +%s.%N)
# The second line of `times` holds the children's user and system time, as 1m2.345s.
awk -v start="$start" -v end="$end" -v status="$(cat "$record/status")" '
    function seconds(t) { split(t, part, /[ms]/); return part[1] * 60 + part[2] }
    FNR == 2 { user[FILENAME] = seconds($1); sys[FILENAME] = seconds($2) }
    END {
        all = ARGV[1]; game = ARGV[2]
        printf "wall %.2f s; bot %.2f s (user %.2f, system %.2f); game %.2f s; exit status %d\n",
            end - start, user[all] + sys[all] - user[game] - sys[game], user[all] - user[game],
            sys[all] - sys[game], user[game] + sys[game], status
    }' "$record/all" "$record/game"
