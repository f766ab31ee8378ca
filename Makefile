# Top-level commands. `make run` and `make test` work on a fresh Debian 12
# machine: each first installs whatever Debian packages are missing.
#
# Every build is a preset of CMakePresets.json (the third-party sets:
# tools/thirdparty/CMakePresets.json), which fixes its folder, toolchain,
# sysroot and prefix; `cmake --workflow --preset NAME` builds one by hand.
# The folders: build (default), build-test (test), build-bench (bench),
# build-fuzz (fuzz), build-web/game (web), build-arm/ARCH (armhf, arm64),
# build-arm/handheld-ARCH (handheld-ARCH: arm64, armhf, amd64),
# build-windows/game (windows).
# JOBS reaches every build and every ctest run through CMake's and CTest's
# own variables.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export CMAKE_BUILD_PARALLEL_LEVEL = $(JOBS)
export CTEST_PARALLEL_LEVEL = $(JOBS)

.PHONY: all deps build run test clean fuzz install assets demo golden fuzz-hiscore bench bench-build callgrind \
	deb test-deb arm-deps arm test-arm handheld insn-arm thirdparty-web web-deps web web-serve native-replay \
	test-web bench-web windows-deps thirdparty-windows windows test-windows release test-release test-load

all: build

deps:
	@sh tools/install-deps.sh

# The native build in build/ (preset default); `make build` makes the game.
NATIVE = cmake --preset default >/dev/null && cmake --build --preset default

build: deps
	$(NATIVE)

# Plays from the repository root, where data/ is, in a window as large as
# fits the screen by whole steps (the game chooses it: docs/building.md,
# "The window and full screen"), with square pixels.
# SDL12COMPAT_SCALE_METHOD is SDL's own; a value the user has already set
# wins, and so does their own SDL12COMPAT_WINDOW_SCALING. SDL12COMPAT_USE_GAME_CONTROLLERS is left to
# the game (docs/gamepads.md).
# Without a display it plays the recorded demo instead (make demo).
# RUN_GAME is the game it plays: ./build/brax, which the build makes; the
# window test (tests/desktop/window_wm.sh) plays its own build's through
# this same recipe.
RUN_GAME ?= ./build/brax

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: there is no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set),"; \
	    echo "so here is the recorded demo, played headless; to play yourself, run from a desktop"; \
	    echo "session or under a virtual display: xvfb-run -s '-screen 0 1024x768x24' make run"; \
	    $(PLAY_DEMO); \
	else \
	    SDL12COMPAT_SCALE_METHOD=$${SDL12COMPAT_SCALE_METHOD:-nearest} "$(RUN_GAME)"; \
	fi

# The recorded demo (tools/replay/demo.txt) played headless by brax-replay
# in $(DEMODIR), with the default high-score table: prints the digest and
# leaves the demo's screenshots there. One shell line, so that `make run`
# can run it inside its no-display branch.
DEMODIR ?= build/demo
PLAY_DEMO = $(NATIVE) --target brax-replay \
	&& rm -f $(DEMODIR)/*.png \
	&& ./build/tools/brax-replay --dir $(DEMODIR) --fresh tools/replay/demo.txt \
	&& echo "make run: the demo's screenshots are in $(DEMODIR)/:" && ls $(DEMODIR)/*.png

demo: build
	$(PLAY_DEMO)

# Re-records the golden digests of tests/golden (docs/replays.md); with
# FLY=1 the autopilot first flies the recorded game scripts again.
golden: deps
	$(NATIVE) --target brax-replay
	sh tests/golden/record.sh ./build/tools/brax-replay $(if $(FLY),--fly)

# Installs for the players of this machine under $(PREFIX), staged below
# $(DESTDIR) when packaging: the game under libexec/brax, its data under
# share/brax, the launcher bin/brax, a menu entry and icons (packaging/).
PREFIX ?= /usr/local

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package, built with dpkg-buildpackage from a clean copy of the
# tree in build-deb/ (packaging/build_deb.sh), which then holds the .deb.
# The packaging tools are installed here only, not by make test.
DEB_TOOLS = debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils

deb:
	@sh tools/install-deps.sh $(DEB_TOOLS)
	sh packaging/build_deb.sh build-deb $(JOBS)

# Builds the package and checks it: lintian, its files, and its launcher
# started headless from the unpacked package (tests/package/test_deb.sh).
test-deb:
	sh tests/package/test_deb.sh

# Redraws and resynthesises every file under data/ (and docs/title.png and
# the icons in packaging/icons) with the generator in tools/assetgen; the
# output is the same byte for byte on every run.
assets: deps
	$(NATIVE) --target brax-assetgen
	./build/tools/brax-assetgen data docs/title.png packaging/icons

# Every test, headless, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset test, in build-test).
test: deps
	cmake --workflow --preset test

# The ARM builds, one per Debian architecture in ARCHES, each in
# build-arm/ARCH by the preset ARCH (the toolchain file cmake/ARCH.cmake):
# the game, its tests and the tools, built against the sysroot
# build-arm/sysroot-ARCH (docs/handheld.md). arm-deps installs what is
# missing: the cross compilers, qemu-user and its binfmt handlers, and the
# sysroots.
ARCHES ?= armhf arm64

arm-deps: deps
	@sh tools/install-arm.sh $(ARCHES)
	@set -e; for a in $(ARCHES); do sh tools/sysroot.sh $$a build-arm/sysroot-$$a; done

arm: arm-deps
	set -e; for a in $(ARCHES); do cmake --preset $$a && cmake --build --preset $$a; done

# The handheld archive, build-arm/brax.zip, with the game for each
# Debian architecture of HANDHELD_ARCHES (docs/handheld.md, "The handheld
# archive"; tools/handheld-build.sh): the ARM ones and x86-64, each
# linked against the SDL 1.2 stack that tools/thirdparty builds from the
# sources in THIRDPARTY_SOURCES (below; fetched there when missing).
# install-arm.sh gets the ARM ones only: x86-64 is this machine's own.
HANDHELD_ARCHES ?= arm64 armhf amd64

handheld:
	@sh tools/install-deps.sh
	@sh tools/install-arm.sh $(filter-out amd64,$(HANDHELD_ARCHES))
	@sh tools/install-deps.sh $(THIRDPARTY_TOOLS)
	sh tools/thirdparty/fetch.sh $(THIRDPARTY_SOURCES)
	sh tools/handheld-build.sh $(THIRDPARTY_SOURCES) $(HANDHELD_ARCHES)

# Every test of each ARM build (no sanitizers) under qemu-user, headless,
# the golden runs compared with the digests of tests/golden; then the
# handheld archive's checks for each of HANDHELD_ARCHES
# (tests/handheld/run.sh; the x86-64 one in a chroot, as root), whose
# pictures on each panel need an X server to size windows in and dump
# (SCREEN_TOOLS).
SCREEN_TOOLS = xvfb xdotool x11-apps
test-arm: arm handheld
	@sh tools/install-deps.sh $(SCREEN_TOOLS)
	set -e; for a in $(ARCHES); do echo "== $$a: CTest under qemu-user"; ctest --preset $$a; done
	sh tests/handheld/run.sh $(HANDHELD_ARCHES)

# The third-party libraries built from source for a toolchain
# (tools/thirdparty/README.md): the sources fetched once into
# $(THIRDPARTY_SOURCES), then one superbuild per target, each a preset of
# tools/thirdparty/CMakePresets.json, which reads the sources' folder from
# the environment. THIRDPARTY_TOOLS is what fetching and patching need on
# top of install-deps.sh's base set. thirdparty-web builds the browser's
# set into build-web/prefix.
THIRDPARTY_SOURCES ?= build-web/sources
export THIRDPARTY_SOURCES := $(abspath $(THIRDPARTY_SOURCES))
THIRDPARTY_TOOLS    = dpkg-dev patch
THIRDPARTY = cd tools/thirdparty && cmake --workflow --preset

thirdparty-web:
	@sh tools/install-deps.sh $(THIRDPARTY_TOOLS) emscripten
	sh tools/thirdparty/fetch.sh $(THIRDPARTY_SOURCES)
	$(THIRDPARTY) thirdparty-web

# The Windows build (docs/windows.md): the MinGW-w64
# toolchain (cmake/windows.cmake) builds the third-party libraries once
# into build-windows/prefix (SDL2.dll and sdl12-compat's SDL.dll, the rest
# static), then the preset windows the game, brax-replay and the tests in
# build-windows/game, and packaging/windows_zip.sh writes
# build-windows/brax-windows-x86_64.zip. Wine runs the .exe files here,
# with its state in build-windows/wine; windows-deps installs what is
# missing. brax.exe's icon is the committed packaging/icons/brax.ico.
WINDOWS_TOOLS = g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine zip unzip x11-utils
thirdparty-windows windows test-windows: export WINEPREFIX = $(abspath build-windows/wine)
thirdparty-windows windows test-windows: export WINEDEBUG = -all
thirdparty-windows windows test-windows: export WINEDLLOVERRIDES = winemenubuilder.exe=d

windows-deps: deps
	@sh tools/install-deps.sh $(WINDOWS_TOOLS) $(THIRDPARTY_TOOLS)

# SOURCE_DATE_EPOCH: the time of the recipe's last change stands for the
# build's in what the libraries record (sdl12-compat's __DATE__), so that
# the DLLs, and so the zip, are the same from every build of one commit.
thirdparty-windows: windows-deps
	sh tools/thirdparty/fetch.sh $(THIRDPARTY_SOURCES)
	SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct -- tools/thirdparty 2>/dev/null || echo 0) \
	    $(THIRDPARTY) thirdparty-windows

windows: thirdparty-windows
	cmake --workflow --preset windows
	sh packaging/windows_zip.sh build-windows/game build-windows/prefix $(THIRDPARTY_SOURCES) \
	    build-windows/brax-windows-x86_64.zip

# Every test of the Windows build under Wine (tests/windows/run.sh): the
# CTest suite, the golden runs of brax-replay.exe, and the zip unpacked
# and played, headless and in a window under Xvfb.
test-windows: windows
	sh tests/windows/run.sh build-windows $(JOBS)

# The release (docs/releasing.md; tools/release.sh): every artefact of the
# version in VERSION, built afresh from the committed tree into dist/, and
# SHA256SUMS. test-release makes it twice and compares, checks each
# artefact's version and plays make test in the unpacked source tarball
# (tests/package/test_release.sh).
release:
	@sh tools/install-deps.sh $(DEB_TOOLS) zip unzip
	sh tools/release.sh dist

test-release:
	sh tests/package/test_release.sh

# The suites on a machine whose every core is kept busy by stress-ng
# (tests/load.sh, docs/testing.md): make test three times, make
# test-windows three times, then make test-web and make test-arm once,
# each run's result printed; fails if any fails. Long, so not in CI.
# LOAD_RUNS chooses other runs (LOAD_RUNS="test test-windows").
test-load:
	MAKE="$(MAKE)" sh tests/load.sh

# Benchmarks of the worst-case game frame (the game's way and the
# straightforward way, with their ratio), the present, the collision pass
# and start-up loading: a Release build in build-bench (preset bench), run
# headless from the repository root. BENCH_ARGS go to Google Benchmark.
BENCH_ARGS ?=

bench-build: deps
	cmake --workflow --preset bench

bench: bench-build
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build-bench/bench/brax-bench $(BENCH_ARGS)

# Instructions per worst-case frame, both ways, counted by callgrind: the
# same on every run, however busy the machine. Fails when the game's frame
# costs more than 400,000 instructions or 0.4 of the straightforward one.
CALLGRIND_FRAMES ?= 100

callgrind: bench-build
	@sh tools/install-deps.sh valgrind
	sh bench/callgrind.sh ./build-bench/bench/brax-frame-driver $(CALLGRIND_FRAMES) build-bench/callgrind.out

# The same instruction counts for each ARM build, under qemu-user with our
# own counting plugin (bench/qemu_insn.cpp, built for this machine).
insn-arm: arm
	g++ -O2 -shared -fPIC -o build-arm/libbrax-qemu-insn.so bench/qemu_insn.cpp
	set -e; for a in $(ARCHES); do \
	    case $$a in armhf) q=qemu-arm ;; arm64) q=qemu-aarch64 ;; esac; \
	    sh bench/arm-insn.sh build-arm/libbrax-qemu-insn.so $$q build-arm/sysroot-$$a \
	        build-arm/$$a/bench/brax-frame-driver $(CALLGRIND_FRAMES); \
	done

# The web build (docs/browser.md): the third-party libraries
# built once by emscripten into build-web/prefix (thirdparty-web above),
# the game and the node build of brax-replay in build-web/game (preset
# web), the playable site in build-web/site. web-deps installs what is
# missing: emscripten, and node (which emscripten brings) for the site's
# tools. The home-screen icons of the site's manifest are packaging/icons'.
# SITE_URL, the address the site will be served at (https://.../ with its
# last /), makes the social card's picture address absolute (make-site.sh).
WEB_PORT ?= 8000
SITE_URL ?=

web-deps:
	@sh tools/install-deps.sh emscripten
	@command -v node >/dev/null || sh tools/install-deps.sh nodejs

web: deps web-deps thirdparty-web
	cmake --workflow --preset web
	SITE_URL='$(SITE_URL)' sh web/make-site.sh build-web/game build-web/site

# Serves the site on 127.0.0.1:$(WEB_PORT) until stopped (web/serve.mjs).
web-serve: web
	node web/serve.mjs build-web/site $(WEB_PORT)

# The native brax-replay, whose pictures the browser test compares with.
native-replay: build
	$(NATIVE) --target brax-replay

# The web build's tests (tests/web/run.sh): the node build of brax-replay
# plays every golden script to its native digest; the site in chromium and
# firefox-esr (headless, driven by puppeteer-core from npm ci) and in
# WebKitGTK's MiniBrowser (webkit2gtk-driver, on an Xvfb display), all
# installed here when missing; the phone tests in chromium; the server's
# compression; Lighthouse's audit of the served site in chromium (mobile
# and desktop: accessibility, best practices and SEO at 100, no layout
# shift).
WEB_BROWSERS = chromium firefox-esr webkit2gtk-driver xvfb

test-web: web native-replay
	@sh tools/install-deps.sh $(WEB_BROWSERS)
	@command -v npm >/dev/null || sh tools/install-deps.sh npm
	sh tests/web/run.sh build-web ./build/tools/brax-replay

# Speed in the browser (tests/web/bench.mjs): the time to the first
# picture, frames on time, script and main-thread work per frame, key to
# picture, and chromium's frames with its CPU throttled 4 times and a CPU
# profile, over a scripted game, in each engine of BENCH_ENGINES (all three
# by default), side by side; each engine's figures land in
# build-web/bench/ENGINE. With chromium, Lighthouse's performance score,
# paints, blocking time and bytes sent too (build-web/bench/lighthouse).
BENCH_ENGINES ?= chromium firefox webkit

bench-web: web
	@sh tools/install-deps.sh $(WEB_BROWSERS)
	@command -v npm >/dev/null || sh tools/install-deps.sh npm
	cd tests/web && { { [ -d node_modules/puppeteer-core ] && [ -d node_modules/lighthouse ]; } || npm ci --ignore-scripts --no-audit --no-fund; }
	node tests/web/bench.mjs build-web/site build-web/bench $(BENCH_ENGINES)

# The libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer;
# preset fuzz), each run for FUZZ_SECONDS on a working copy of its seed
# corpus in build-fuzz/corpus, which keeps what it finds from one run to the
# next. A fuzzer named N is the program N_fuzz of fuzz/CMakeLists.txt with
# its seeds in fuzz/corpus/N; crashes land in build-fuzz/artifacts/N.
FUZZ_SECONDS ?= 600
FUZZERS      ?= tga hiscore

fuzz:
	@sh tools/install-deps.sh clang libclang-rt-14-dev
	cmake --preset fuzz && cmake --build --preset fuzz --target $(FUZZERS:%=%_fuzz)
	set -e; for f in $(FUZZERS); do \
	    mkdir -p build-fuzz/corpus/$$f build-fuzz/artifacts/$$f; \
	    cp fuzz/corpus/$$f/* build-fuzz/corpus/$$f/; \
	    ./build-fuzz/fuzz/$${f}_fuzz -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=2 \
	        -artifact_prefix=build-fuzz/artifacts/$$f/ build-fuzz/corpus/$$f; \
	done

# One fuzzer alone: the high-score file and the leaderboard.
fuzz-hiscore:
	$(MAKE) fuzz FUZZERS=hiscore

clean:
	rm -rf build build-test build-deb build-arm build-web/game build-web/site build-windows/game build-load build-release dist
