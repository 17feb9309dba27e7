# The two set-up commands: `make run` plays the show, `make test` runs the tests.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

BASE_PACKAGES = cmake g++ make pkg-config libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev console-setup-linux libsdl2-dev
ARGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@tools/install-deps.sh $(BASE_PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/arcweavers $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
