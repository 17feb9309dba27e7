# The two set-up commands: `make run` plays the show, `make test` runs the tests.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# What the program needs to build: every target starts with these.
BASE_PACKAGES = cmake ninja-build g++ make pkg-config libpng-dev zlib1g-dev console-setup-linux libsdl2-dev \
  libgif-dev libchafa-dev
# What the tests need besides: GoogleTest, ffmpeg (the recording tests; --record's video files need
# it at run time too) and man (the man page's test).
UNIT_TEST_PACKAGES = libgtest-dev ffmpeg man-db
# ... and what the window and terminal tests drive the show with: a virtual X display, typed keys,
# screenshots and their comparison, a terminal multiplexer, a small window manager (full screen),
# X's property reader (window titles), Mesa's OpenGL (llvmpipe) for the CRT look, xterm
# (the sixel picture), xscreensaver (the show as its hack) and weston (the window under Wayland).
TEST_PACKAGES = $(UNIT_TEST_PACKAGES) xvfb xdotool imagemagick tmux evilwm x11-utils libgl1-mesa-dri libglx-mesa0 xterm \
  xscreensaver weston
# `make deb`: CPack's dependencies (dpkg-shlibdeps, file), the package's checks (lintian,
# appstreamcli).
DEB_PACKAGES = dpkg-dev file lintian appstream
ARGS ?=
# WERROR=1: the compiler's warnings are errors in the project's own targets (AW_WERROR).
WERROR ?=
WERROR_FLAG = $(if $(filter 1,$(WERROR)),-DAW_WERROR=ON)

.PHONY: all deps build run install test deb clean sanitize fuzz bench gallery web serve test-web

all: build

deps:
	@tools/install-deps.sh $(BASE_PACKAGES)

# Each build tree is configured once (Ninja) and then only rebuilt; an up-to-date tree prints
# nothing. CMAKE_BUILD makes one tree: $(call CMAKE_BUILD,dir,configure arguments,targets).
CMAKE_BUILD = tools/cmake-build.sh $(1) $(JOBS) $(2) -- $(3)
# The tests are configured (BUILD_TESTING) where GoogleTest is installed: `make test` installs it,
# `make run` needs none, and once it is there every target keeps the one configured tree.
HAVE_GTEST = $(shell dpkg-query -W -f='$${Status}' libgtest-dev 2>/dev/null | grep -q 'ok installed' && echo ON)
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(or $(1),$(if $(HAVE_GTEST),ON,OFF)) $(WERROR_FLAG) \
  $(CMAKE_FLAGS)

build: deps
	@$(call CMAKE_BUILD,$(BUILD),$(RELEASE_FLAGS))

# Only the program: the show starts without building the tests.
run: deps
	@$(call CMAKE_BUILD,$(BUILD),$(RELEASE_FLAGS),arcweavers)
	@./$(BUILD)/arcweavers $(ARGS)

# Installs the program, its man page, desktop entry, icons and metainfo under PREFIX (cmake --install).
PREFIX ?= /usr/local
# Builds only what it installs: the program and its files, not the tests.
install: deps
	@$(call CMAKE_BUILD,$(BUILD),$(RELEASE_FLAGS),aw_installed)
	@cmake --install $(BUILD) --prefix $(PREFIX)

test: deps
	@tools/install-deps.sh $(TEST_PACKAGES)
	@$(call CMAKE_BUILD,$(BUILD),$(call RELEASE_FLAGS,ON))
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/arcweavers_VERSION_ARCH.deb (CPack: cmake/Package.cmake), with its
# metainfo validated and lintian's findings printed; lintian's errors fail it.
deb: deps
	@tools/install-deps.sh $(DEB_PACKAGES)
	@$(call CMAKE_BUILD,$(BUILD),$(RELEASE_FLAGS),aw_installed)
	appstreamcli validate --no-net --explain $(BUILD)/packaging/*.metainfo.xml
	cd $(BUILD) && rm -f arcweavers_*.deb && cpack -G DEB
	lintian --fail-on error --info $(BUILD)/arcweavers_*.deb

# The unit tests and one whole headless show under AddressSanitizer and UBSan; any report fails.
SAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SAN_ENV = ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp
FULL_SHOW_KEYS = $(shell cat tests/data/full-show.keys)
sanitize: deps
	@tools/install-deps.sh $(UNIT_TEST_PACKAGES)
	@$(call CMAKE_BUILD,build-sanitize,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DAW_BUILD_SDL=OFF $(WERROR_FLAG) \
	  "-DCMAKE_CXX_FLAGS=$(SAN_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SAN_FLAGS)")
	cd build-sanitize && $(SAN_ENV) ctest --output-on-failure -j $(JOBS)
	$(SAN_ENV) ./build-sanitize/arcweavers --headless --start-time 3600 \
	  --keys "$(FULL_SHOW_KEYS)" --trace build-sanitize/full-show.trace
	@tail -1 build-sanitize/full-show.trace | grep -qx endShow && echo "sanitized full show: ended cleanly"

# libFuzzer targets (clang), each for FUZZ_SECONDS from the committed seed corpus.
FUZZ_SECONDS ?= 30
FUZZ_TARGETS = KeyScript:keyscript CommandLine:commandline RasterSurface:surface
fuzz: deps
	@tools/install-deps.sh clang libclang-rt-14-dev
	@CC=clang CXX=clang++ $(call CMAKE_BUILD,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DAW_BUILD_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DAW_BUILD_SDL=OFF $(WERROR_FLAG) "-DCMAKE_CXX_FLAGS=$(SAN_FLAGS) -fsanitize=fuzzer-no-link",\
	  fuzz_KeyScript fuzz_CommandLine fuzz_RasterSurface)
	@for t in $(FUZZ_TARGETS); do name=$${t%%:*}; corpus=$${t##*:}; mkdir -p build-fuzz/corpus/$$corpus; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  ./build-fuzz/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    build-fuzz/corpus/$$corpus fuzz/corpus/$$corpus 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY' ; \
	  test $${PIPESTATUS[0]} -eq 0 || exit 1; done

# Primitives beside OpenCV and memset (Google Benchmark), a frame encoded for the terminal, then
# the whole show at full speed, natively and as the web build's wasm under node, and the
# recorder's CPU time and GIF sizes (beside gifsicle -O3).
bench: deps web
	@tools/install-deps.sh libbenchmark-dev libopencv-dev hyperfine libsixel-bin gifsicle tmux
	@$(call CMAKE_BUILD,build-bench,-DCMAKE_BUILD_TYPE=Release -DAW_BUILD_BENCH=ON -DBUILD_TESTING=OFF $(WERROR_FLAG))
	./build-bench/bench/aw_bench --benchmark_min_time=0.1 --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
	./build-bench/bench/aw_terminal_bench --benchmark_min_time=0.1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	@tools/bench-show.sh build-bench/arcweavers "$(FULL_SHOW_KEYS)"
	@tools/bench-web.sh build-bench/arcweavers $(WEB_BUILD)/host/web/aw_headless.js "$(FULL_SHOW_KEYS)"
	@tools/bench-record.sh build-bench/arcweavers "$(FULL_SHOW_KEYS)"
	@echo "terminal bytes a second, 30 s of the show from its start in tmux at 160 x 51:"
	@tools/terminal-bytes.sh build-bench/arcweavers 30

# The gallery: every pattern's finished picture on one contact sheet (docs/gallery.png) and a short
# loop of highlights (docs/show.gif, replaced only while it stays under 5 MB). One headless run:
# each pattern that ends by itself runs to its end, the endless ones are stopped by timed keys;
# the finished pictures and the ordinary snapshots go to $(BUILD)/gallery.
GALLERY_KEYS = $(shell cat tools/gallery/gallery.keys)
GALLERY_GIF = --rows 1,3,5,6,11,12,15,18,19,20,24 --hold 4 --fast-forward 4 --record-scale 1
gallery: build
	./$(BUILD)/tools/aw_gallery --start-time 3600 --keys "$(GALLERY_KEYS)" --out $(BUILD)/gallery \
	  --sheet docs/gallery.png --record $(BUILD)/gallery/show.gif $(GALLERY_GIF)
	@size=$$(stat -c %s $(BUILD)/gallery/show.gif); \
	if [ $$size -lt 5000000 ]; then cp $(BUILD)/gallery/show.gif docs/show.gif; echo "docs/show.gif: $$size bytes"; \
	else echo "$(BUILD)/gallery/show.gif is $$size bytes, over 5 MB: docs/show.gif left as it was"; fi

# The web version: the same tree configured with Emscripten's toolchain into build-web/ (Debian's emscripten,
# offline); build-web/site is the folder to publish, each file beside its .br and .gz. `make serve`
# shows it on 127.0.0.1; `make test-web` runs the unit tests built for wasm under node, compares
# the wasm headless runner's whole-show traces with the native program's, runs the page server's
# tests, and plays the page in Debian's chromium (playwright-core, pinned in web/test).
# NODE_PATH lets a node that is not Debian's find the modules emscripten's tools need.
WEB_BUILD ?= build-web
SERVE_PORT ?= 8000
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_PACKAGES = cmake ninja-build make console-setup-linux emscripten googletest chromium \
  $(if $(shell command -v node),,nodejs) $(if $(shell command -v npm),,npm)
WEB_FLAGS = -DCMAKE_BUILD_TYPE=Release $(WERROR_FLAG) \
  "-DCMAKE_TOOLCHAIN_FILE=$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch"
# The site alone (what `make serve` serves); test-web builds the rest of the tree, its tests.
web:
	@tools/install-deps.sh $(WEB_PACKAGES)
	@$(WEB_ENV) $(call CMAKE_BUILD,$(WEB_BUILD),$(WEB_FLAGS),arcweavers_site)

serve: web
	node web/serve.mjs $(WEB_BUILD)/site $(SERVE_PORT)

test-web: web
	@$(WEB_ENV) $(call CMAKE_BUILD,$(WEB_BUILD),$(WEB_FLAGS))
	@$(call CMAKE_BUILD,$(BUILD),$(RELEASE_FLAGS),arcweavers)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	tools/web-trace-check.sh $(BUILD)/arcweavers $(WEB_BUILD)/host/web/aw_headless.js
	node web/test/serve-test.mjs
	cd web/test && npm ci --no-audit --no-fund --loglevel=error
	node web/test/browser-test.mjs --web $(WEB_BUILD)/site --headless-bin $(BUILD)/arcweavers \
	  --out $(WEB_BUILD)/browser-test $(if $(DOCS_SCREENSHOT),--docs-screenshot $(DOCS_SCREENSHOT))

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench $(WEB_BUILD)

# Proof that `make test`, `make test-web` and `make run` do the whole set-up on a fresh Debian 12:
# they run, as an ordinary user with sudo, in a minimal Debian 12 root made with mmdebstrap from
# this machine's apt sources, on a clone of the committed HEAD (needs root; see the script).
.PHONY: fresh-check
fresh-check:
	@tools/fresh-check.sh
