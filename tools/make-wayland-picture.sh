#!/usr/bin/env bash
# Takes the picture of a lens in a Wayland session in docs/desktops.md: Lupix in a private sway session
# (tools/with-sway.sh, the sample screen as sway's background), a drag from its main window, and
# grim's picture of the whole output while the lens is up. Needs root.
#   tools/make-wayland-picture.sh [path/to/lupix]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-run/bin/lupix}")
out=$(realpath docs/gallery)/wayland-lens.png
work=$(mktemp -d)
chmod 777 "$work"
trap 'rm -rf "$work"' EXIT
tools/with-sway.sh bash -c '
    set -euo pipefail
    "$1" >"$2/lupix.log" 2>&1 &
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^Lupix$" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    # Where sway has floated it.
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    pointer() { DISPLAY=$LUPIX_SWAY_XVFB xdotool "$@"; }
    # Two moves before the press: sway gives the window the pointer on the first.
    pointer mousemove $((X + 90)) $((Y + 52)); sleep 0.2
    pointer mousemove $((X + 92)) $((Y + 54)); sleep 0.2
    pointer mousedown 1; sleep 0.5
    pointer mousemove 440 440; sleep 0.2
    pointer mousemove 441 441; sleep 0.5
    grim "$2/lens.png"
    pointer mouseup 1
    kill %1
    cat "$2/lupix.log" >&2
' picture "$program" "$work" 2> >(grep -v -e dbus-daemon -e fuse -e Spi -e portal-gtk -e '^$' >&2)
cp "$work/lens.png" "$out"
echo "wrote $out"
