#!/usr/bin/env bash
# Runs a command in a private Wayland session and stops the session afterwards: sway nested in
# a private Xvfb (pixman renderer, Xwayland), the sample screen as its background (swaybg, real
# Wayland content), and a private session bus with pipewire and the desktop portal's Screenshot
# interface (the wlr backend; the gtk one gives the Access interface portal 1.16 asks for).
# sway refuses to run as root, so the session and the command run as the unprivileged user
# lupix-test, made when missing, with the session's WAYLAND_DISPLAY, DISPLAY (Xwayland),
# XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS, and LUPIX_SWAY_XVFB naming the Xvfb display,
# where xdotool gives sway real pointer input. LUPIX_SWAY_SIZE (1280x720) and LUPIX_SWAY_SCALE (1)
# choose the output's pixels and scale. Needs root.
#
#     tools/with-sway.sh COMMAND [ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
user=lupix-test
size=${LUPIX_SWAY_SIZE:-1280x720}
# The output's scale: 2 makes a 1280 x 720 output 640 x 360 in the session's units.
scale=${LUPIX_SWAY_SCALE:-1}

if [ -e /tmp/out.png ] && [ "$(stat -c %U /tmp/out.png)" != "$user" ]; then
    echo "with-sway: the portal's wlr backend writes every screenshot to /tmp/out.png, which belongs to another user: remove it" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "with-sway: needs root, to run the session as the user $user" >&2
    exit 1
fi
id "$user" >/dev/null 2>&1 || useradd --system --create-home --shell /usr/sbin/nologin "$user"

work=$(mktemp -d /tmp/lupix-sway.XXXXXX)
chmod 755 "$work"
# As in with-xvfb.sh, the server takes the first display number free for it and writes it once
# it accepts connections, so that no other run can take the same one.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
session=
cleanup() {
    # The session's own process group: other sessions of the same user live on.
    [ -n "$session" ] && kill -- "-$session" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "${LUPIX_SWAY_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
number=
for _ in $(seq 200); do
    if [ "$(wc -l <"$work/display")" -ge 1 ]; then
        number=$(head -n 1 "$work/display")
        break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
    echo "with-sway: Xvfb named no display:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

python3 "$root/tools/ppm2png.py" "$root/docs/gallery/sample-screen.ppm" "$work/background.png"
mkdir -m 700 "$work/runtime"
chown "$user" "$work/runtime"
cat >"$work/config" <<CONFIG
xwayland force
output X11-1 resolution $size position 0,0 scale $scale bg $work/background.png fill
CONFIG
# Inside the bus: the compositor, then the portal once the compositor is there, then the command.
cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
work=$1
shift
pipewire >"$work/pipewire.log" 2>&1 &
sway -c "$work/config" >"$work/sway.log" 2>&1 &
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && break
    sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/wayland-1" ]; then
    echo "with-sway: sway did not start:" >&2
    cat "$work/sway.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=wayland-1
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
# Xwayland's display is the DISPLAY sway gives the programs it starts, once Xwayland is up.
xdisplay=
for _ in $(seq 200); do
    swaymsg -q exec "printenv DISPLAY > $work/xdisplay" 2>/dev/null || true
    sleep 0.05
    xdisplay=$(cat "$work/xdisplay" 2>/dev/null || true)
    [ -n "$xdisplay" ] && [ -S "/tmp/.X11-unix/X${xdisplay#:}" ] && break
    xdisplay=
done
if [ -z "$xdisplay" ]; then
    echo "with-sway: sway started no Xwayland" >&2
    exit 1
fi
export DISPLAY=$xdisplay
dbus-update-activation-environment XDG_RUNTIME_DIR WAYLAND_DISPLAY XDG_CURRENT_DESKTOP SWAYSOCK DISPLAY
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    echo "with-sway: gave up waiting for: $*" >&2
    return 1
}
# The wlr backend wants pipewire's socket, and must own its name before the portal asks for it:
# asked first, the bus would start a second one.
wait_for test -S "$XDG_RUNTIME_DIR/pipewire-0"
/usr/libexec/xdg-desktop-portal-wlr >"$work/portal-wlr.log" 2>&1 &
wait_for owned org.freedesktop.impl.portal.desktop.wlr
/usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
wait_for owned org.freedesktop.portal.Desktop
# Screenshot is offered once the portal has found an Access backend too.
wait_for dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.Screenshot string:version >/dev/null 2>&1
"$@"
INSIDE
chmod 755 "$work/inside.sh"
# The session writes its logs here.
chown "$user" "$work"
setsid runuser -u "$user" -- env -i HOME="/home/$user" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime" \
    DISPLAY=":$number" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 XDG_CURRENT_DESKTOP=sway \
    XDG_SESSION_TYPE=wayland ASAN_OPTIONS="${ASAN_OPTIONS:-}" LUPIX_SWAY_XVFB=":$number" \
    dbus-run-session -- "$work/inside.sh" "$work" "$@" &
session=$!
wait "$session"
