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

# The server takes the first display number free for it and writes it once it accepts
# connections: no other run, nor a server of another mount namespace (a chroot's, which holds
# its number through an abstract socket that no file here shows), can take the same one.
announced=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${LUPIX_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -noreset 3>"$announced" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$announced"' EXIT
# Only a whole line is taken: a number read while the server writes it could be cut short.
number=
for _ in $(seq 200); do
    if [ "$(wc -l <"$announced")" -ge 1 ]; then
        number=$(head -n 1 "$announced")
        break
    fi
    kill -0 "$server" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
[ -n "$number" ] || { echo "with-xvfb: Xvfb named no display within 10 s" >&2; exit 1; }
[[ "$number" =~ ^[0-9]+$ ]] || { echo "with-xvfb: Xvfb named no display number but \"$number\"" >&2; exit 1; }
export DISPLAY=":$number"
"$@"
