#!/usr/bin/env bash
# Runs a command (`make test` unless told otherwise) on a fresh Debian machine of another release:
# a clone of this checkout's HEAD in a minimal root of that release, which installs everything it
# needs itself, as on a machine just set up.
#
#     test-in-debian.sh RELEASE [COMMAND...]        e.g. test-in-debian.sh trixie
#
# The root is made once with debootstrap (tools/debian-root.sh, from this machine's own Debian
# archive) in LUPIX_LANE_CACHE (/var/cache/lupix-lanes) and only read afterwards: every run works
# on an overlay above it, thrown away at the end; what it runs is what is committed. The packages apt downloads are kept there for
# the next run, and so is the cache of the package install test inside (a root of its own, which
# cannot lie on an overlay). Inside: /proc, /sys, a fresh /dev with /dev/pts and /dev/shm, the
# host's name servers; the root is a mount point of its own, since `unshare --mount` (the GNOME
# tests) refuses to change mount propagation in a root that is none. The run has its own mount,
# process, UTS and IPC namespaces, so that whatever it mounts or leaves running ends with it; it
# shares the network, and so the X display numbers, with this machine. Needs root.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: test-in-debian.sh RELEASE [COMMAND...]" >&2
    exit 2
fi
release=$1
shift
command=${*:-make test}
if [ "$(id -u)" -ne 0 ]; then
    echo "test-in-debian: needs root (debootstrap, chroot and mounts)" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
project=$(git -C "$here/.." rev-parse --show-toplevel)
cache=${LUPIX_LANE_CACHE:-/var/cache/lupix-lanes}
started=$SECONDS

command -v debootstrap >/dev/null || "$here/install-packages.sh" debootstrap
# make and git, which whoever cloned the project has.
pristine=$("$here/debian-root.sh" "$cache" "$release" make,git)
echo "test-in-debian: Debian $release root ready after $((SECONDS - started)) s: $pristine"
mkdir -p "$cache/$release-archives/partial" "$cache/$release-package-test"
# One run of a release at a time: they would share apt's downloads and its lock.
exec 9>"$cache/$release-run.lock"
flock 9
run=$(mktemp -d "$cache/run-$release.XXXXXX")

# The namespaces end with the run, and with them every mount below and every process inside;
# the run's folder goes once nothing is mounted below it.
cleanup() {
    local status=$?
    if findmnt --raw --noheadings --output TARGET | grep -q "^$run/"; then
        echo "test-in-debian: $run is left in place: something is still mounted below it" >&2
    else
        rm -rf --one-file-system "$run"
    fi
    exit "$status"
}
trap cleanup EXIT

root=$run/root
mkdir -p "$run/upper" "$run/work" "$root"
head=$(git -C "$project" rev-parse HEAD)

# In the new namespaces: the overlay, what a running machine has mounted, then the command.
inside() {
    local root=$1 run=$2 cache=$3 release=$4 command=$5 project=$6 head=$7
    mount -t overlay overlay -o "lowerdir=$pristine,upperdir=$run/upper,workdir=$run/work" "$root"
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
    local node
    for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
        set -- $node
        mknod -m 666 "$root/dev/$1" c "$2" "$3"
    done
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mount --bind "$cache/$release-archives" "$root/var/cache/apt/archives"
    mkdir -p "$root/var/cache/lupix-test"
    mount --bind "$cache/$release-package-test" "$root/var/cache/lupix-test"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    git -c safe.directory='*' clone --quiet --no-hardlinks "$project" "$root/root/lupix"
    git -C "$root/root/lupix" checkout --quiet --detach "$head"
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 CI=${CI:-} \
        /bin/bash -c 'cd /root/lupix && eval "$1"' test-in-debian "$command" </dev/null
}

echo "test-in-debian: \$ $command (in Debian $release)"
status=0
unshare --mount --pid --uts --ipc --fork --kill-child --propagation private \
    bash -c "pristine='$pristine'; $(declare -f inside); inside \"\$@\"" test-in-debian \
    "$root" "$run" "$cache" "$release" "$command" "$project" "$head" || status=$?
echo "test-in-debian: '$command' in Debian $release ended with status $status after $((SECONDS - started)) s"
exit "$status"
