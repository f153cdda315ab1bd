#!/usr/bin/env bash
# Checks the Debian package that tools/make-package.sh made in PACKAGE-DIR: its name and version,
# the files a desktop needs, dependencies from the libraries it links, what lintian,
# desktop-file-validate and appstreamcli say of it, and a manual page that documents exactly the
# options the program takes.
#
#     check-package.sh PACKAGE-DIR VERSION
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: check-package.sh PACKAGE-DIR VERSION" >&2
    exit 2
fi
version=$2
deb=$1/lupix_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    echo "FAILED no $(basename "$deb") in $1; it holds: $(ls "$1"/*.deb 2>/dev/null | xargs -r -n1 basename | tr '\n' ' ')"
    exit 1
fi
tree=$(mktemp -d)
lintian_log=$(mktemp)
trap 'rm -rf "$tree" "$lintian_log"' EXIT
dpkg-deb --extract "$deb" "$tree"
failed=0

# Runs a check, a function that prints what is wrong and returns non-zero, and reports it.
check() {
    local name=$1 output
    if output=$("$2" 2>&1); then
        echo "ok $name"
    else
        echo "FAILED $name:"
        printf '%s\n' "$output" | sed 's/^/    /'
        failed=1
    fi
}

field() {
    dpkg-deb --field "$deb" "$1"
}

package_version() {
    [ "$(field Version)" = "$version" ] || { echo "Version: $(field Version)"; return 1; }
    [ "$(field Package)" = lupix ] || { echo "Package: $(field Package)"; return 1; }
}

# Every path a desktop needs, each of the right kind; the icons at the icon theme's sizes.
contents() {
    local path size missing=0
    for path in usr/lib/lupix/lupix usr/lib/lupix/liblupix-gdi.so usr/lib/lupix/liblupix-gradient.so \
        usr/lib/lupix/Help/index.htm usr/share/applications/org.example.lupix.desktop \
        usr/share/metainfo/org.example.lupix.metainfo.xml usr/share/man/man1/lupix.1.gz \
        usr/share/doc/lupix/copyright usr/share/doc/lupix/changelog.gz; do
        [ -f "$tree/$path" ] || { echo "missing /$path"; missing=1; }
    done
    [ "$(readlink -f "$tree/usr/bin/lupix")" = "$tree/usr/lib/lupix/lupix" ] ||
        { echo "/usr/bin/lupix does not lead to /usr/lib/lupix/lupix"; missing=1; }
    for size in 16 22 24 32 48 64 128 256; do
        path=usr/share/icons/hicolor/${size}x${size}/apps/lupix.png
        file --brief "$tree/$path" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
            { echo "/$path: $(file --brief "$tree/$path" 2>&1)"; missing=1; }
    done
    for path in usr/lib/lupix/lupix usr/lib/lupix/liblupix-gdi.so usr/lib/lupix/liblupix-gradient.so; do
        file --brief "$tree/$path" | grep -q ", stripped" || { echo "/$path is not stripped"; missing=1; }
    done
    return $missing
}

# The package of every library that the program and its modules link, as this machine names it
# (Debian 13 renamed some, libqt6core6 to libqt6core6t64 among them), and what Qt and
# fontconfig load at run time (and PipeWire's client configuration), which dpkg-shlibdeps cannot
# find and the package names by hand.
dependencies() {
    local depends named multiarch soname package missing=0
    depends=$(field Depends)
    # The package names alone, one a line, without versions or alternatives.
    named=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
    multiarch=$(dpkg-architecture --query DEB_HOST_MULTIARCH)
    for soname in $(for elf in "$tree"/usr/lib/lupix/lupix "$tree"/usr/lib/lupix/*.so; do
        objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'
    done | sort -u); do
        package=$(dpkg-query --search "*/$multiarch/$soname" 2>/dev/null | sed -n '1s/[:,].*//p')
        [ -n "$package" ] || { echo "no installed package holds $soname"; missing=1; continue; }
        grep -qxF "$package" <<<"$named" || { echo "Depends lacks $package (for $soname): $depends"; missing=1; }
    done
    for package in qt6-qpa-plugins fonts-liberation pipewire-bin; do
        grep -qxF "$package" <<<"$named" || { echo "Depends lacks $package: $depends"; missing=1; }
    done
    return $missing
}

# desktop-file-validate prints hints and warnings even when it succeeds: any output fails.
desktop_entry() {
    local output
    output=$(desktop-file-validate "$tree/usr/share/applications/org.example.lupix.desktop" 2>&1)
    echo "$output"
    [ -z "$output" ]
}

# The screenshot and the home page are addresses this machine cannot reach, so without network
# access; validate-tree also checks that the launchable desktop entry and the icon are there.
appstream() {
    appstreamcli validate --no-net --explain "$tree/usr/share/metainfo/org.example.lupix.metainfo.xml" &&
        appstreamcli validate-tree --no-net --explain "$tree"
}

# The latest release in the AppStream description and in the changelog is this version.
releases() {
    local release latest
    release=$(grep -o -m1 '<release version="[^"]*"' "$tree/usr/share/metainfo/org.example.lupix.metainfo.xml")
    [ "$release" = "<release version=\"$version\"" ] || { echo "first AppStream release: $release"; return 1; }
    latest=$(zcat "$tree/usr/share/doc/lupix/changelog.gz" | dpkg-parsechangelog --file - --show-field Version)
    [ "$latest" = "$version" ] || { echo "latest changelog entry: $latest"; return 1; }
}

# The options the manual page describes are those `lupix --help` lists, no more, no fewer.
manual_options() {
    local listed described
    listed=$("$tree/usr/lib/lupix/lupix" --help | grep -Eo '^  --[a-z-]+' | sed 's/^ *//' | sort)
    described=$(zcat "$tree/usr/share/man/man1/lupix.1.gz" |
        sed -n '/^\.SH OPTIONS/,/^\.SH /p' | grep -A1 '^\.TP' | grep '^\.B ' | sed 's/^\.B //; s/\\-/-/g' | sort)
    if [ -z "$listed" ] || [ "$listed" != "$described" ]; then
        echo "lupix --help lists: $(tr '\n' ' ' <<<"$listed"); the manual page describes: $(tr '\n' ' ' <<<"$described")"
        return 1
    fi
}

# lintian's known findings are overridden in the package, each with its reason; any other
# warning or error fails. Everything it says, overrides included, is shown at the end.
lint() {
    lintian --display-info --pedantic --show-overrides --fail-on none "$deb" >"$lintian_log" 2>&1 ||
        { cat "$lintian_log"; return 1; }
    ! grep '^[EW]: ' "$lintian_log"
}

check "package name and version $version" package_version
check "contents: program, modules, help page, desktop entry, icons, AppStream, manual page, copyright" contents
check "dependencies" dependencies
check "desktop-file-validate" desktop_entry
check "appstreamcli validate" appstream
check "releases in AppStream and the changelog" releases
check "manual page options" manual_options
check "lintian" lint
grep -v '^running with root privileges' "$lintian_log" | sed 's/^/lintian: /'
exit $failed
