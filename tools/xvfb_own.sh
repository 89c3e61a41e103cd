#!/usr/bin/env bash
# Runs a command on an X server of its own, as `xvfb-run -a -s ARGS COMMAND...` does, but
# the server picks a free display number itself (-displayfd): runs started at the same time
# never race for one number, and a command never lands on another run's server (and its
# other screen size). The server stops when the command ends; the command's exit status is
# this script's.
#   tools/xvfb_own.sh [-a] [-s "SERVER ARGS"] COMMAND [ARG...]
set -u
server_args=()
while [ $# -gt 0 ]; do
    case $1 in
        -a | --auto-servernum) shift ;;
        -s | --server-args) read -r -a server_args <<<"${2-}"; shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-a] [-s 'server args'] command [arg...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "xvfb_own: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -nolisten tcp "${server_args[@]}" 3>"$dir/display" 2>"$dir/server.txt" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
# The server writes its display number and a line end once it takes connections.
for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "xvfb_own: the X server did not start:" >&2
        cat "$dir/server.txt" >&2
        exit 1
    fi
    sleep 0.05
done
display=$(head -n 1 "$dir/display")
[ -n "$display" ] || { echo "xvfb_own: the X server gave no display in 10 s" >&2; exit 1; }
DISPLAY=:$display "$@"
