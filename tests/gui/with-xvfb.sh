#!/bin/bash
# Runs a command under a virtual X server of its own. The server picks a free display itself
# (-displayfd), so tests running side by side never race for one.
#   with-xvfb.sh [--screen WxH] [--openbox] COMMAND...
# --screen sets the screen's size (default 1280x1024); --openbox runs the openbox window
# manager on it first, as a person's desktop would.
set -u
screen=1280x1024
window_manager=""
while [ $# -gt 0 ]; do
    case "$1" in
    --screen) screen=$2; shift 2 ;;
    --openbox) window_manager=openbox; shift ;;
    *) break ;;
    esac
done
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with-xvfb: Xvfb did not start" >&2
        rm -f "$display_file"
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$display_file")"
export DISPLAY
rm -f "$display_file"
manager=""
if [ -n "$window_manager" ]; then
    "$window_manager" >/dev/null 2>&1 &
    manager=$!
    # Up once it has said so on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi
"$@"
status=$?
[ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
