# Zavotrel: the two commands that matter are `make run` and `make test`; both install what is missing.
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: all deps test-deps configure build test run demo bench fuzz deb shown-text to-csv-check icons screenshot window-fits clean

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

# Checks with LibreOffice that every typed cell shows its field's text; slow, so not part of `test`.
# The system's python3, since openpyxl comes from its Debian package.
SHOWN_DIR = $(BUILD_DIR)/shown-text
shown-text: configure
	./scripts/install-deps.sh shown
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel-cli
	/usr/bin/python3 tests/shown_text/make_corpus.py $(SHOWN_DIR)/corpus
	/usr/bin/python3 tests/shown_text/check_shown_text.py --cli $(BUILD_DIR)/src/cli/zavotrel-cli \
		--work $(SHOWN_DIR)/work --report $(SHOWN_DIR)/failing-cells.tsv $(SHOWN_DIR)/corpus

# Checks with LibreOffice that to-csv writes every cell as shown; slow, so not part of `test`.
to-csv-check: configure
	./scripts/install-deps.sh shown
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel-cli
	/usr/bin/python3 tests/shown_text/check_to_csv.py --cli $(BUILD_DIR)/src/cli/zavotrel-cli \
		--work $(BUILD_DIR)/to-csv-check

# zavotrel_<version>_amd64.deb in $(BUILD_DIR), by CPack.
deb:
	./scripts/install-deps.sh deb
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel zavotrel-cli zavotrel-cli-man
	cd $(BUILD_DIR) && cpack -G DEB

# Redraws the committed PNG icons from assets/zavotrel.svg.
icons:
	./scripts/install-deps.sh assets
	./scripts/make-icons.sh

# Opens the window on screens from 1366x768 to 2560x1440 at scales 1 to 2 under a window manager,
# checks that it lies within each screen, and keeps a screenshot of each in $(BUILD_DIR)/window-fits.
window-fits: configure
	./scripts/install-deps.sh window
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel
	./scripts/window-fits.sh $(BUILD_DIR)/src/ui/zavotrel $(BUILD_DIR)/window-fits

# Retakes assets/screenshot.png, the picture the metainfo names, from the window as first started.
screenshot: configure
	./scripts/install-deps.sh assets
	cmake --build $(BUILD_DIR) -j $(JOBS) --target zavotrel
	./scripts/make-screenshot.sh $(BUILD_DIR)/src/ui/zavotrel assets/screenshot.png

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz out
