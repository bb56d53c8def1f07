# Front door: every target installs what it needs first (scripts/setup is idempotent).
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build demo test bench soak fuzz clean

all: build

build:
	@scripts/setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/setup
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQVTX_BENCH=ON -DQVTX_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@scripts/bench build-bench

soak:
	@scripts/setup
	@scripts/soak $(CYCLES)

fuzz:
	@scripts/setup fuzz
	@scripts/fuzz

clean:
	rm -rf $(BUILD) build-bench build-asan build-asan-bench build-fuzz out
