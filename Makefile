# make test   builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# make bench  builds the benchmarks in Release and runs them
# make run    builds and runs Lupix
#
# Each target first installs the Debian packages it needs that are missing.

PROGRAM_PACKAGES := build-essential cmake make qt6-base-dev libx11-dev libxext-dev fonts-liberation
# The end-to-end tests run the program on their own X server with a window manager, with and
# without a compositor, and drive it with xdotool.
BUILD_PACKAGES := $(PROGRAM_PACKAGES) libgtest-dev libxfixes-dev xvfb xauth openbox xcompmgr xdotool x11-utils
BENCH_PACKAGES := $(BUILD_PACKAGES) libbenchmark-dev
JOBS ?= $(shell nproc)

.PHONY: test bench run deps bench-deps run-deps clean

deps:
	@tools/install-packages.sh $(BUILD_PACKAGES)

run-deps:
	@tools/install-packages.sh $(PROGRAM_PACKAGES)

bench-deps:
	@tools/install-packages.sh $(BENCH_PACKAGES)

test: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUPIX_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench: bench-deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUPIX_BENCH=ON -DLUPIX_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	LUPIX_PRIVATE_XVFB=1 tools/with-xvfb.sh build-bench/bench/lupix-bench $(BENCH_ARGS)

run: run-deps
	cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DLUPIX_TESTS=OFF
	cmake --build build-run -j $(JOBS) --target lupix
	@build-run/bin/lupix

clean:
	rm -rf build-asan build-bench build-run
