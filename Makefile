# Front door: every target installs what it needs first (scripts/setup is idempotent).
BUILD ?= build
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local
VIEW_TEMPLATE ?= examples/lower-third/lower-third.json
VIEW_ARGS ?= --frame examples/frames/harbour.png --export out/view

.PHONY: all build demo view test bench soak fuzz install clean

all: build

build:
	@scripts/setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

view: build
	@mkdir -p out
	@$(BUILD)/qvtx view $(VIEW_TEMPLATE) $(VIEW_ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The library, its header, pkg-config file and CMake package, qvtx and its manual page, the documents.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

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
