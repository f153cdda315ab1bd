#!/usr/bin/env bash
# Builds Lupix in Release in BUILD-DIR, installed under /usr, and makes its Debian package there
# with CPack: BUILD-DIR/lupix_<version>_<arch>.deb, whose path is the last line printed.
#
#     make-package.sh BUILD-DIR
#
# JOBS sets the number of compile jobs (all cores by default).
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: make-package.sh BUILD-DIR" >&2
    exit 2
fi
build=$(realpath -m "$1")
source=$(cd "$(dirname "$0")/.." && pwd)
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "make-package: $tool is missing (make package installs it with the other packages it needs)" >&2
        exit 1
    fi
done

# The flags Debian builds its own packages with: stack protector, fortified functions,
# read-only relocations bound at start-up, position-independent code. dpkg-buildflags maps
# the current directory out of the debugging paths, so it runs from the source directory.
cd "$source"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# The program's directory is /usr/lib/lupix on every architecture, where the manual page says.
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLUPIX_TESTS=OFF -DLUPIX_SANITIZE=OFF -DLUPIX_FUZZ=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "${JOBS:-$(nproc)}"

# An older package left in the folder would be taken for the new one.
rm -f "$build"/lupix_*.deb
(cd "$build" && cpack -G DEB)
packages=("$build"/lupix_*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
    echo "make-package: cpack made no lupix_*.deb in $build" >&2
    exit 1
fi
echo "${packages[0]}"
