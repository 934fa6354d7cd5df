# Two commands set everything up: `make run` plays the game, `make test` runs every test.
.PHONY: all deps configure build run test asan tsan tsan-desktop bench fuzz package install clean format check-format web test-web hall

PRESET ?= default
BUILD_DIR = build$(if $(filter default,$(PRESET)),,-$(PRESET))

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD_DIR)/marovane

# Labels that make test leaves out: the fuzzers' and the package's (CI runs those).
TEST_LABELS_EXCLUDED ?= fuzz|package
test: build
	@ctest --preset $(PRESET) --label-exclude "$(TEST_LABELS_EXCLUDED)"

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer, but for the checks that
# exercise only the X server (screen) or other programs on the game's files (files: the
# freedesktop validators, the install tree, the copyright file): make test runs those, and
# the game's own code they reach is checked here through the headless and SDL host tests.
# GCC's maybe-uninitialized warning is off here as under ThreadSanitizer: at -O1 with the
# sanitizers it sees std::function's members in std::regex's automaton as uninitialised,
# which they are not; the release and debug builds keep the warning.
asan:
	@$(MAKE) --no-print-directory test PRESET=asan TEST_LABELS_EXCLUDED="fuzz|package|screen|files"

# The suite again under ThreadSanitizer: the host's file writer and the sound thread
# beside the game's own. (GCC's maybe-uninitialized warning is off there: the
# instrumentation makes it see uninitialised bytes in std::optional that are not.)
tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

# Only where the threads are, as CI runs it: the desktop's tests (the SDL host's file
# writer and sound) and the real game on a virtual screen, pictures taken and quit. The
# checks of the game's files by other programs (files), which have no threads and want
# every program and page built, are left to make test. The whole suite under
# ThreadSanitizer takes some 40 minutes on two cores.
tsan-desktop: deps
	@cmake --preset tsan $(CMAKE_ARGS) >/dev/null
	@cmake --build --preset tsan --target marovane marovane_desktop_tests
	@ctest --preset tsan --label-regex "desktop|screen" --label-exclude files

bench: build
	@$(BUILD_DIR)/bench/marovane_bench

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@for target in build-fuzz/fuzz/fuzz_*; do name=$$(basename $$target); mkdir -p build-fuzz/corpus/$$name; \
	  echo "== $$name (60 s)"; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  $$target -max_total_time=60 -print_final_stats=1 -artifact_prefix=$(CURDIR)/build-fuzz/$$name- \
	    $(CURDIR)/build-fuzz/corpus/$$name $$(ls -d $(CURDIR)/fuzz/seeds/$$name 2>/dev/null) || exit 1; \
	done

# The game as a web page, build-web/marovane.html (README, "Play in the browser"): the
# browser's tools and libraries first (scripts/web-deps builds those once), then the
# game for WebAssembly. The players' page has no test hooks; the tests' page, which
# test-web adds in build-web/test-page/, is removed, so that it is never served.
WEB_BUILD_DIR = build-web
web:
	@scripts/install-deps --web
	@scripts/web-deps
	@cmake -S . -B $(WEB_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/web/Toolchain.cmake -DMAROVANE_WEB_DEPS=$$(scripts/web-deps --print) \
	  -DMAROVANE_TESTS=OFF -DMAROVANE_BENCH=OFF -DMAROVANE_WEB_TEST_HOOKS=OFF $(CMAKE_ARGS) >/dev/null
	@rm -rf $(WEB_BUILD_DIR)/test-page
	@cmake --build $(WEB_BUILD_DIR) --target marovane_web -j 2

# The page and the replay tool in headless Chromium, the traces against the desktop's;
# the scripted games through the tests' page, linked once more with its hooks.
test-web: web build
	@cmake -S . -B $(WEB_BUILD_DIR) -DMAROVANE_WEB_TEST_HOOKS=ON >/dev/null
	@cmake --build $(WEB_BUILD_DIR) -j 2
	@scripts/test-web $(WEB_BUILD_DIR) $(BUILD_DIR)

# The hall of fame on this machine (docs/hall.md): on 127.0.0.1:8080, its games in an
# SQLite file in the XDG data folder; with the browser build at /game/ once make web has
# built it.
HALL_LISTEN ?= 127.0.0.1:8080
HALL_DATABASE ?= $${XDG_DATA_HOME:-$$HOME/.local/share}/marovane/hall.sqlite
hall: build
	@$(BUILD_DIR)/hall/marovane-hall --listen $(HALL_LISTEN) --database "$(HALL_DATABASE)" \
	  $(if $(wildcard $(WEB_BUILD_DIR)/marovane.html),--game-folder $(WEB_BUILD_DIR))

package: build
	@cd build && cpack -G DEB

# Lays out every C++ file as .clang-format says; check-format only tells, as CI does.
format: deps
	@scripts/check-format --fix

check-format: deps
	@scripts/check-format

clean:
	@rm -rf build build-asan build-tsan build-fuzz build-web
