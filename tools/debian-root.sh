#!/usr/bin/env bash
# Prints the path of a minimal Debian root kept in a cache folder, and builds it with debootstrap
# first when it is not there. The root is only ever read afterwards: whoever uses it works on an
# overlay above it, so every run starts from the same system.
#
#     debian-root.sh CACHE-FOLDER [RELEASE [PACKAGES]]
#
# RELEASE is a Debian code name (bookworm, trixie); without it, this machine's own release, read
# from /etc/os-release. PACKAGES (comma-separated) are added to debootstrap's minimal set. The
# packages come from the Debian archive that this machine's apt reads (any release is on the
# same archive); LUPIX_DEBIAN_MIRROR and LUPIX_DEBIAN_SECURITY_MIRROR choose other mirrors.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: debian-root.sh CACHE-FOLDER [RELEASE [PACKAGES]]" >&2
    exit 2
fi
cache=$1
own_release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
release=${2:-$own_release}
packages=${3:-}
if [ -z "$release" ]; then
    echo "debian-root: /etc/os-release names no release (VERSION_CODENAME); give one" >&2
    exit 2
fi

# The address of the archive that apt here reads SUITE from, when it reads it from Debian's.
archive_of() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(ORIGIN)' 'Identifier: Packages' 2>/dev/null |
        awk -v suite="$1" '$2 == suite && ($3 == "Debian" || $3 == "") { sub(/\/$/, "", $1); print $1; exit }'
}
mirror=${LUPIX_DEBIAN_MIRROR:-$(archive_of "$own_release")}
mirror=${mirror:-http://deb.debian.org/debian}
security=${LUPIX_DEBIAN_SECURITY_MIRROR:-$(archive_of "$own_release-security")}
security=${security:-http://deb.debian.org/debian-security}

name=$release${packages:+-${packages//,/-}}
root=$cache/$name
mkdir -p "$cache"
# Two runs at once build the root once: the second waits here for the first.
exec 9>"$cache/$name.lock"
flock 9

# The root appears under its name only once debootstrap has finished, so a run that was
# stopped half-way leaves no root that looks complete.
if [ ! -d "$root" ]; then
    partial=$root.partial
    rm -rf --one-file-system "$partial"
    echo "debian-root: building a Debian $release root in $root from $mirror (once; later runs reuse it)" >&2
    if ! debootstrap --variant=minbase ${packages:+--include="$packages"} "$release" "$partial" "$mirror" \
        >"$cache/$name-debootstrap.log" 2>&1; then
        echo "debian-root: debootstrap from $mirror failed; the end of $cache/$name-debootstrap.log:" >&2
        tail -n 20 "$cache/$name-debootstrap.log" >&2
        exit 1
    fi
    # As on an installed system: the point releases' updates and the security archive too.
    cat >"$partial/etc/apt/sources.list" <<SOURCES
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
SOURCES
    # No downloads of debootstrap's own stay in the root: every user starts with what apt fetches.
    find "$partial/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -delete
    mv "$partial" "$root"
fi
echo "$root"
