#!/usr/bin/env bash
# Installs the package into a clean root of this machine's own Debian release (the one that built
# it) with apt-get, as a user would, and there:
# `lupix --version` answers with the version; Lupix, started on this script's X display, shows
# its window and ends cleanly on SIGTERM; `apt-get purge` leaves none of the package's files.
#
#     install-test.sh PACKAGE-DIR VERSION
#
# Needs root (chroot and mounts) and a local X display (tools/with-xvfb.sh gives one). The
# root is built once with debootstrap in LUPIX_TEST_CACHE (/var/cache/lupix-test), together
# with the packages apt downloads; every run works on an overlay above it, thrown away at the
# end, so the next run starts from the same clean system.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: install-test.sh PACKAGE-DIR VERSION" >&2
    exit 2
fi
version=$2
deb=$(realpath "$1")/lupix_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    echo "install-test: no $(basename "$deb") in $1" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "install-test: skipped: chroot and mounts need root"
    exit 77
fi
display=${DISPLAY:-}
display=${display#:}
display=${display%%.*}
if [ -z "$display" ] || [ ! -S "/tmp/.X11-unix/X$display" ]; then
    echo "install-test: needs a local X display (DISPLAY=${DISPLAY:-}); run it through tools/with-xvfb.sh" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
cache=${LUPIX_TEST_CACHE:-/var/cache/lupix-test}
started=$SECONDS
pristine=$("$here/../../tools/debian-root.sh" "$cache")
echo "Debian $(basename "$pristine") root ready after $((SECONDS - started)) s: $pristine"

mkdir -p "$cache/archives/partial"
run=$(mktemp -d "$cache/run.XXXXXX")
root=$run/root
mounts=()
lupix_pid=

# Everything mounted is unmounted, last first, whatever way the script ends; the run's folder
# is deleted only when nothing is mounted below it any more.
cleanup() {
    local status=$? index
    # Whatever fails here is said, and the run's result stays that of the test.
    set +e
    if [ -n "$lupix_pid" ] && kill -0 "$lupix_pid" 2>/dev/null; then
        kill -KILL "$lupix_pid" 2>/dev/null || true
        wait "$lupix_pid" 2>/dev/null || true
    fi
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        umount "${mounts[index]}" 2>/dev/null || umount --lazy "${mounts[index]}" ||
            echo "install-test: could not unmount ${mounts[index]}" >&2
    done
    if findmnt --raw --noheadings --output TARGET | grep -q "^$run/"; then
        echo "install-test: $run is left in place: something is still mounted below it" >&2
    elif ! rm -rf --one-file-system "$run"; then
        echo "install-test: could not remove all of $run" >&2
    fi
    exit "$status"
}
trap cleanup EXIT

mount_at() {
    local target=${*: -1}
    mount "$@"
    mounts+=("$target")
}

fail() {
    echo "FAILED $*" >&2
    exit 1
}

mkdir -p "$run/upper" "$run/work" "$root"
mount_at -t overlay overlay -o "lowerdir=$pristine,upperdir=$run/upper,workdir=$run/work" "$root"
# The program finds its directory and its version through /proc/self/exe.
mount_at -t proc proc "$root/proc"
# Downloaded packages are kept for the next run.
mount_at --bind "$cache/archives" "$root/var/cache/apt/archives"
# The X server's socket, so that Lupix in the root reaches this script's display.
mkdir -p "$root/tmp/.X11-unix"
mount_at --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"

# A command in the root, with a clean environment of its own.
enter=(chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
    DEBIAN_FRONTEND=noninteractive)
in_root() {
    "${enter[@]}" "$@"
}

# apt's output goes to a log, shown when it fails. Two runs at once share the download folder,
# and apt would refuse the second one its lock.
apt_in_root() {
    if ! flock "$cache/apt.lock" "${enter[@]}" apt-get -q -y "$@" >"$run/apt.log" 2>&1; then
        tail -n 30 "$run/apt.log" >&2
        fail "apt-get $*"
    fi
}

apt_in_root update
# Without the recommended packages, to show that the package's dependencies alone run it.
apt_in_root install --no-install-recommends "/tmp/$(basename "$deb")"
echo "ok apt-get install ./$(basename "$deb") after $((SECONDS - started)) s"

answer=$(in_root lupix --version 2>&1) || fail "lupix --version: $answer"
[ "$answer" = "Lupix $version" ] || fail "lupix --version: \"$answer\", expected \"Lupix $version\""
echo "ok lupix --version: $answer"

# The help page, through the link beside the program, where Help (F1) looks for it.
in_root test -f /usr/lib/lupix/Help/index.htm || fail "/usr/lib/lupix/Help/index.htm is not there"
echo "ok the help page beside the program"

# chroot and env replace themselves by the program: the process started here is Lupix.
"${enter[@]}" DISPLAY=":$display" lupix >"$run/lupix.log" 2>&1 &
lupix_pid=$!
window=
for _ in $(seq 300); do
    window=$(DISPLAY=":$display" xdotool search --onlyvisible --name '^Lupix$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$lupix_pid" 2>/dev/null || fail "Lupix ended before showing a window: $(cat "$run/lupix.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled Lupix within 30 s: $(cat "$run/lupix.log")"
owner=$(DISPLAY=":$display" xdotool getwindowpid "$window" 2>/dev/null) || owner=unknown
[ "$owner" = "$lupix_pid" ] || fail "the window titled Lupix belongs to process $owner, not to the installed Lupix ($lupix_pid)"
echo "ok the installed Lupix shows its window ($window)"

kill -TERM "$lupix_pid"
status=0
wait "$lupix_pid" || status=$?
lupix_pid=
[ "$status" -eq 0 ] || fail "Lupix ended with status $status on SIGTERM: $(cat "$run/lupix.log")"
echo "ok Lupix ends with status 0 on SIGTERM"

in_root dpkg-query --listfiles lupix >"$run/files"
apt_in_root purge lupix
if in_root dpkg-query --show --showformat='${db:Status-Status}' lupix 2>/dev/null | grep -qv '^not-installed$'; then
    fail "dpkg still knows lupix after the purge"
fi
# What dpkg keeps of a package (its file list, scripts, md5sums) must be gone too, and so must
# every path the package had, except directories that other installed packages share.
left=()
for record in "$root"/var/lib/dpkg/info/lupix.*; do
    [ -e "$record" ] && left+=("${record#"$root"}")
done
while IFS= read -r path; do
    [ "$path" = "/." ] && continue
    if [ -e "$root$path" ] || [ -L "$root$path" ]; then
        if [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg-query --search "$path" >/dev/null 2>&1; then
            continue
        fi
        left+=("$path")
    fi
done <"$run/files"
if [ ${#left[@]} -ne 0 ]; then
    fail "left behind after apt-get purge lupix: ${left[*]}"
fi
echo "ok apt-get purge lupix leaves none of its $(grep -vc '^/\.$' "$run/files") paths"
echo "Install test passed in $((SECONDS - started)) s"
