# Zavotrel: the two commands that matter are `make run` and `make test`; both install what is missing.
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: all deps test-deps configure build test run demo bench fuzz deb clean

all: build

deps:
	./scripts/install-deps.sh run

test-deps:
	./scripts/install-deps.sh test

# The window and the command line only; the tests are configured by `make test`.
configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel zavotrel-cli

test: test-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Builds only the window and what it needs, and starts it.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel
	$(BUILD_DIR)/src/ui/zavotrel

# Converts the bundled samples with the command line.
demo: build
	./scripts/demo.sh $(BUILD_DIR)

bench:
	./scripts/install-deps.sh bench
	./scripts/bench.sh

fuzz:
	./scripts/install-deps.sh fuzz
	./scripts/fuzz.sh

# zavotrel_<version>_amd64.deb in $(BUILD_DIR), by CPack.
deb:
	./scripts/install-deps.sh deb
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel zavotrel-cli zavotrel-cli-man
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz out
