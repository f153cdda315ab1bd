#!/usr/bin/env bash
# Lupix started where no X display answers says why in one line on stderr and exits with 1.
#     run-without-display.sh PATH-TO-LUPIX
set -uo pipefail
lupix=$1
failed=0

check() {
    local name=$1 expected=$2
    shift 2
    local err status lines
    err=$("$@" 2>&1 >/dev/null)
    status=$?
    lines=$(printf '%s\n' "$err" | grep -c .)
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q -- "$expected" <<<"$err"; then
        echo "FAILED $name: status $status, $lines line(s): $err"
        failed=1
    else
        echo "ok $name: $err"
    fi
}

check "no DISPLAY" "DISPLAY is not set" env -u DISPLAY -u WAYLAND_DISPLAY "$lupix"
check "Wayland without X" "Wayland session without X11" env -u DISPLAY WAYLAND_DISPLAY=wayland-0 "$lupix"
check "no server" "cannot open the X11 display \":987\"" env DISPLAY=:987 "$lupix"
exit $failed
