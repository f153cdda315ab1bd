# `make` alone lists the targets. Each target first installs the Debian packages it needs that
# are missing. Every build directory has its own instrumentation, chosen by its cache options
# LUPIX_SANITIZE (address,undefined, leak or OFF) and LUPIX_FUZZ.

# libwayland-dev: Lupix's own Wayland connection, over which wlroots compositors copy their monitors.
# libpipewire-0.3-dev (with pkgconf to find it): the screen casts that GNOME gives, read from PipeWire.
PROGRAM_PACKAGES := build-essential cmake make pkgconf qt6-base-dev libx11-dev libxext-dev libxrandr-dev libwayland-dev \
	libpipewire-0.3-dev fonts-liberation
# CPack's Debian package: dpkg-shlibdeps finds the libraries it depends on, and file tells
# CPack which files are programs and libraries.
PACKAGE_PACKAGES := $(PROGRAM_PACKAGES) dpkg-dev file
# The end-to-end tests run the program on their own X server with a window manager, with and
# without a compositor, and drive it with xdotool. The package's tests check it with lintian,
# desktop-file-validate and appstreamcli, and install it into a root of this machine's Debian
# release made by debootstrap.
# The Wayland capture's tests run a stand-in portal on a private session bus, and read its screen
# cast through PipeWire's client library, which needs the client configuration of pipewire-bin.
BUILD_PACKAGES := $(PACKAGE_PACKAGES) dbus pipewire-bin libgtest-dev libxfixes-dev xvfb xauth openbox xcompmgr xdotool x11-utils x11-xserver-utils \
	lintian desktop-file-utils appstream debootstrap
# A Wayland session for the capture benchmark and the Wayland end-to-end tests: sway nested in
# Xvfb with Xwayland, its background from swaybg, a session bus with the Screenshot portal (the
# gtk backend brings the Access interface that the portal needs besides the wlr one), and grim
# for the pictures.
WAYLAND_PACKAGES := sway swaybg xwayland grim pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk dbus
# The same drag in a GNOME session: gnome-shell nested in Xvfb (it brings Xwayland and the
# portal's Access interface), the portal's gnome backend, and PipeWire with its session manager
# for the screen casts; about 150 packages.
GNOME_PACKAGES := gnome-shell xdg-desktop-portal-gnome xdg-desktop-portal pipewire wireplumber dbus
# GNOME 48's portal binds global shortcuts through GNOME Settings' provider, which asks the user
# in a dialog of its own (Debian 13 on; GNOME 43's portal has no global shortcuts).
DEBIAN_MAJOR := $(shell cut -d. -f1 /etc/debian_version 2>/dev/null)
GNOME_PACKAGES += $(if $(filter-out 10 11 12,$(DEBIAN_MAJOR)),gnome-control-center)
# Debian 13 lays monitors out in the session's units, and its nested shell shows a monitor at
# scale 2 shrunk: the tests there ask the shell for its screenshot with a gjs script.
GNOME_PACKAGES += $(if $(filter-out 10 11 12,$(DEBIAN_MAJOR)),gjs)
BENCH_PACKAGES := $(BUILD_PACKAGES) $(WAYLAND_PACKAGES) libbenchmark-dev
# The fuzz targets are built with clang's libFuzzer; the quick pass is part of `make test`. The
# settings file's target reads through Qt's files and key sequences. libFuzzer and the
# sanitizers' runtime come in the package of the installed clang's own version
# (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on Debian 13), which fuzz-deps asks clang for.
FUZZ_PACKAGES := clang qt6-base-dev
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)

# The soak's options, e.g. SOAK_ARGS="--frames 20000 --screen raster".
SOAK_ARGS ?=

# The tests that `make check` leaves out: the end-to-end suites (on X and in Wayland), the short
# soak and the package's.
SLOW_TEST_LABELS := ^(e2e|wayland|soak|package)$$

.DEFAULT_GOAL := help
.PHONY: help test test-debian13 check asan-build bench run package soak fuzz fuzz-quick fuzz-build deps wayland-deps bench-deps run-deps package-deps fuzz-deps clean

help:
	@echo 'make run         build Lupix (Release, build-run/) and start it on your X display'
	@echo 'make test        build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),'
	@echo '                 run every test, end-to-end suites (on X and in Wayland), short soak and'
	@echo '                 package tests included, then fuzz-quick'
	@echo 'make test-debian13  the same `make test` on a fresh Debian 13: a clone of HEAD in a Debian 13'
	@echo '                 root made once in /var/cache/lupix-lanes, each run on a throwaway overlay (needs root)'
	@echo 'make check       the same build, then only the unit tests and the golden pictures (no end-to-end'
	@echo '                 suites, soak, package tests or fuzz pass): the quick check for everyday work'
	@echo 'make package     build the Debian package build-package/lupix_<version>_<arch>.deb (Release)'
	@echo 'make bench       build the benchmarks in Release (build-bench/) and run them'
	@echo 'make soak        100,000 lens frames, raster and on X, in Release (build-soak/) and'
	@echo '                 under LeakSanitizer (build-soak-lsan/); SOAK_ARGS="..." passes options'
	@echo 'make fuzz        build the fuzz targets with clang (build-fuzz/), fuzz each FUZZ_SECONDS (600)'
	@echo 'make fuzz-quick  each stored crash input, then a fixed number of runs per fuzz target'
	@echo 'make clean       remove the build directories above'
	@echo 'Each target first installs the Debian packages it needs that are missing.'

deps:
	@tools/install-packages.sh $(BUILD_PACKAGES)

# After deps, so that two installs never run at once.
wayland-deps: deps
	@tools/install-packages.sh $(WAYLAND_PACKAGES) $(GNOME_PACKAGES)

run-deps:
	@tools/install-packages.sh $(PROGRAM_PACKAGES)

package-deps:
	@tools/install-packages.sh $(PACKAGE_PACKAGES)

fuzz-deps:
	@tools/install-packages.sh $(FUZZ_PACKAGES)
	@tools/install-packages.sh libclang-rt-$$(clang -dumpversion | cut -d. -f1)-dev

bench-deps:
	@tools/install-packages.sh $(BENCH_PACKAGES)

asan-build: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUPIX_SANITIZE=address,undefined -DLUPIX_FUZZ=OFF
	cmake --build build-asan -j $(JOBS)

test: asan-build wayland-deps
	cd build-asan && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-quick

test-debian13:
	$$([ "$$(id -u)" -eq 0 ] || echo sudo) tools/test-in-debian.sh trixie

check: asan-build
	cd build-asan && ctest --output-on-failure -j $(JOBS) --label-exclude '$(SLOW_TEST_LABELS)'

fuzz-build: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUPIX_FUZZ=ON -DLUPIX_TESTS=OFF -DLUPIX_DESKTOP=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

# Every stored crash input, then a fixed number of runs of each target: a minute or two.
fuzz-quick: fuzz-build
	tools/run-fuzz.sh build-fuzz

fuzz: fuzz-build
	tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: bench-deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUPIX_BENCH=ON -DLUPIX_TESTS=OFF -DLUPIX_SANITIZE=OFF -DLUPIX_FUZZ=OFF
	cmake --build build-bench -j $(JOBS)
	LUPIX_PRIVATE_XVFB=1 tools/with-xvfb.sh build-bench/bench/lupix-bench $(BENCH_ARGS)
	@echo 'The frame on the screen and the capture again, on a 3840 x 1080 screen (two monitors side by side):'
	LUPIX_PRIVATE_XVFB=1 LUPIX_XVFB_SCREEN=3840x1080x24 tools/with-xvfb.sh build-bench/bench/lupix-bench --benchmark_filter='BM_Present|BM_Capture' $(BENCH_ARGS)
	@echo 'A press in a Wayland session to the first lens frame, copied from the compositor and through the portal (sway nested in Xvfb, 1280 x 720):'
	$$([ "$$(id -u)" -eq 0 ] || echo sudo) tools/with-sway.sh $(CURDIR)/build-bench/bench/lupix-bench-wayland $(BENCH_ARGS)

# The figures come from a Release build with the system's allocator, as Lupix ships; then the
# same drag runs under LeakSanitizer, whose own allocator keeps freed memory in per-size caches,
# so that run reports leaks and speed but its resident memory is not judged.
soak: deps
	cmake -S . -B build-soak -DCMAKE_BUILD_TYPE=Release -DLUPIX_TESTS=OFF -DLUPIX_SANITIZE=OFF -DLUPIX_FUZZ=OFF
	cmake --build build-soak -j $(JOBS) --target lupix-soak
	cmake -S . -B build-soak-lsan -DCMAKE_BUILD_TYPE=Release -DLUPIX_TESTS=OFF -DLUPIX_SANITIZE=leak -DLUPIX_FUZZ=OFF
	cmake --build build-soak-lsan -j $(JOBS) --target lupix-soak
	LUPIX_PRIVATE_XVFB=1 tools/with-xvfb.sh build-soak/tools/soak/lupix-soak $(SOAK_ARGS)
	LUPIX_PRIVATE_XVFB=1 tools/with-xvfb.sh build-soak-lsan/tools/soak/lupix-soak $(SOAK_ARGS) --no-memory-check

run: run-deps
	cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DLUPIX_TESTS=OFF -DLUPIX_SANITIZE=OFF -DLUPIX_FUZZ=OFF
	cmake --build build-run -j $(JOBS) --target lupix
	@build-run/bin/lupix

package: package-deps
	JOBS=$(JOBS) tools/make-package.sh build-package

clean:
	rm -rf build-asan build-bench build-run build-package build-fuzz build-soak build-soak-lsan
