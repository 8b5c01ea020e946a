#!/bin/sh
# keycodes.exe in wine's console, inside a tmux session: keys typed there
# reach the program as the console's own keyboard events and must give the
# same key codes as on Linux. Ctrl+C is not among them: in wine's terminal
# console it does not arrive as a key event, and Home (ESC [ 1 ~ from tmux)
# is not decoded by wine.
#   wine_console_keys.sh <wine> <keycodes.exe>
set -u
wine=$1
keycodes=$2
sock=delvex-wine-keys-$$
tmux -L "$sock" new-session -d -s keys -x 120 -y 40 "'$wine' '$keycodes'; sleep 60" || exit 1
trap 'tmux -L "$sock" kill-server 2>/dev/null' EXIT

pane() { tmux -L "$sock" capture-pane -p -t keys; }

# Waits until a line of the pane ends with the text, up to $2 seconds. Wine
# leaves its terminal echoing while no key is awaited, so a key typed just
# before the program waits for it is echoed ahead of the program's line.
wait_for() {
    tries=$(($2 * 10))
    while [ "$tries" -gt 0 ]; do
        pane | awk -v want="$1" 'length($0) >= length(want) && substr($0, length($0) - length(want) + 1) == want { found = 1 } END { exit !found }' && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "not shown: '$1'; the pane:"
    pane
    return 1
}

wait_for "Press keys to see their key codes; q ends." 60 || exit 1
# Each key is sent once the one before it has been shown.
for pair in "Up|88  Up" "F5|F5  F5" "M-a|C1  Alt+A" "C-Up|9F  Ctrl+Up" "S-F3|A3  Shift+F3" \
            "x|78  'x'" "F11|00  (extended key without a code)"; do
    key=${pair%%|*}
    line=${pair#*|}
    tmux -L "$sock" send-keys -t keys "$key"
    wait_for "$line" 10 || exit 1
done
tmux -L "$sock" send-keys -t keys q
exit 0
