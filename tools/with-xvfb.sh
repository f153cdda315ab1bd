#!/usr/bin/env bash
# Runs a command on a private Xvfb (1920 x 1080 x 24 unless LUPIX_XVFB_SCREEN gives another
# size, no window manager, no compositor) when no X display is set, and stops the server
# afterwards.
#
#     tools/with-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail

if [ -n "${DISPLAY:-}" ] && [ "${LUPIX_PRIVATE_XVFB:-}" != 1 ]; then
    exec "$@"
fi

number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
Xvfb ":$number" -screen 0 "${LUPIX_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
export DISPLAY=":$number"
for _ in $(seq 200); do
    # A server that answers is ours only while ours runs: one of another mount namespace (a
    # chroot's) holds the number through its abstract socket, which no file here shows.
    kill -0 "$server" 2>/dev/null || { echo "with-xvfb: Xvfb :$number did not start" >&2; exit 1; }
    xdpyinfo >/dev/null 2>&1 && kill -0 "$server" 2>/dev/null && break
    sleep 0.05
done
"$@"
