# make test   builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# make bench  builds the benchmarks in Release and runs them
# make run    builds and runs Lupix
#
# Each target first installs the Debian packages it needs that are missing.

BUILD_PACKAGES := build-essential cmake make libgtest-dev
BENCH_PACKAGES := $(BUILD_PACKAGES) libbenchmark-dev qt6-base-dev
JOBS ?= $(shell nproc)

.PHONY: test bench run deps bench-deps clean

deps:
	@tools/install-packages.sh $(BUILD_PACKAGES)

bench-deps:
	@tools/install-packages.sh $(BENCH_PACKAGES)

test: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUPIX_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench: bench-deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLUPIX_BENCH=ON -DLUPIX_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/lupix-bench $(BENCH_ARGS)

run:
	@echo "The desktop program is not built yet: make run starts it once it exists." >&2
	@false

clean:
	rm -rf build-asan build-bench
