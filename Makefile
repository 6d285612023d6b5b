# Zavotrel: the two commands that matter are `make run` and `make test`; both install what is missing.
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: all deps configure build test run demo bench fuzz clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Builds and starts the window.
run: build
	$(BUILD_DIR)/src/ui/zavotrel

# Converts the bundled samples with the command line.
demo: build
	./scripts/demo.sh $(BUILD_DIR)

bench: deps
	./scripts/bench.sh

fuzz: deps
	./scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz out
