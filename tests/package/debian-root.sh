#!/usr/bin/env bash
# Prints the path of a minimal Debian 12 (bookworm) root kept in a cache folder, and builds it
# with debootstrap first when it is not there. The root is only ever read afterwards: the
# install test works on an overlay above it, so every run starts from the same system.
#
#     debian-root.sh CACHE-FOLDER
#
# LUPIX_DEBIAN_MIRROR and LUPIX_DEBIAN_SECURITY_MIRROR choose other mirrors.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: debian-root.sh CACHE-FOLDER" >&2
    exit 2
fi
cache=$1
root=$cache/bookworm
mirror=${LUPIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${LUPIX_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

mkdir -p "$cache"
# Two runs at once build the root once: the second waits here for the first.
exec 9>"$cache/bookworm.lock"
flock 9

# The root appears under its name only once debootstrap has finished, so a run that was
# stopped half-way leaves no root that looks complete.
if [ ! -d "$root" ]; then
    partial=$root.partial
    rm -rf --one-file-system "$partial"
    echo "debian-root: building a Debian 12 root in $root (once; later runs reuse it)" >&2
    if ! debootstrap --variant=minbase bookworm "$partial" "$mirror" >"$cache/debootstrap.log" 2>&1; then
        echo "debian-root: debootstrap from $mirror failed; the end of $cache/debootstrap.log:" >&2
        tail -n 20 "$cache/debootstrap.log" >&2
        exit 1
    fi
    # As on an installed system: the point releases' updates and the security archive too.
    cat >"$partial/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
    mv "$partial" "$root"
fi
echo "$root"
