# Top-level commands. `make run` and `make test` work on a fresh Debian 12
# machine: each first installs whatever Debian packages are missing.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
BUILD     ?= build
TESTBUILD ?= build-test

.PHONY: all deps build run test clean fuzz install assets demo golden fuzz-hiscore bench bench-build callgrind \
	deb test-deb arm-deps arm test-arm handheld insn-arm thirdparty-web web-deps web web-serve native-replay \
	test-web bench-web windows-deps thirdparty-windows windows test-windows

all: build

deps:
	@sh tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target brax

# Plays from the repository root, where data/ is, in a window scaled three
# times with square pixels. Both variables are SDL's own; a value the user
# has already set wins. SDL12COMPAT_USE_GAME_CONTROLLERS is left to the game
# (docs/gamepads.md).
# Without a display it plays the recorded demo instead (make demo).
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: there is no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set),"; \
	    echo "so here is the recorded demo, played headless; to play yourself, run from a desktop"; \
	    echo "session or under a virtual display: xvfb-run -s '-screen 0 1024x768x24' make run"; \
	    $(PLAY_DEMO); \
	else \
	    SDL12COMPAT_WINDOW_SCALING=$${SDL12COMPAT_WINDOW_SCALING:-3} \
	    SDL12COMPAT_SCALE_METHOD=$${SDL12COMPAT_SCALE_METHOD:-nearest} \
	    ./$(BUILD)/brax; \
	fi

# The recorded demo (tools/replay/demo.txt) played headless by brax-replay
# in $(DEMODIR), with the default high-score table: prints the digest and
# leaves the demo's screenshots there. One shell line, so that `make run`
# can run it inside its no-display branch.
DEMODIR ?= $(BUILD)/demo
PLAY_DEMO = cmake --build $(BUILD) -j $(JOBS) --target brax-replay \
	&& rm -f $(DEMODIR)/*.png \
	&& ./$(BUILD)/tools/brax-replay --dir $(DEMODIR) --fresh tools/replay/demo.txt \
	&& echo "make run: the demo's screenshots are in $(DEMODIR)/:" && ls $(DEMODIR)/*.png

demo: build
	$(PLAY_DEMO)

# Re-records the golden digests of tests/golden (docs/replays.md); with
# FLY=1 the autopilot first flies the recorded game scripts again.
golden: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target brax-replay
	sh tests/golden/record.sh ./$(BUILD)/tools/brax-replay $(if $(FLY),--fly)

# Installs for the players of this machine under $(PREFIX), staged below
# $(DESTDIR) when packaging: the game under libexec/brax, its data under
# share/brax, the launcher bin/brax, a menu entry and icons (packaging/).
PREFIX ?= /usr/local

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, built with dpkg-buildpackage from a clean copy of the
# tree in build-deb/ (packaging/build_deb.sh), which then holds the .deb.
# The packaging tools are installed here only, not by make test.
DEB_TOOLS = debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils

deb:
	@sh tools/install-deps.sh $(DEB_TOOLS)
	sh packaging/build_deb.sh build-deb $(JOBS)

# Builds the package and checks it: lintian, its files, and its launcher
# started headless from the unpacked package (packaging/test_deb.sh).
test-deb:
	sh packaging/test_deb.sh

# Redraws and resynthesises every file under data/ (and docs/title.png and
# the icons in packaging/icons) with the generator in tools/assetgen; the
# output is the same byte for byte on every run.
assets: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target brax-assetgen
	./$(BUILD)/tools/brax-assetgen data docs/title.png packaging/icons

# Every test, headless, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DBRAX_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

# The ARM builds, one per Debian architecture in ARCHES, each in
# $(ARMBUILD)/ARCH with the toolchain file cmake/ARCH.cmake: the game, its
# tests and the tools, built against the sysroot $(ARMBUILD)/sysroot-ARCH
# (docs/handheld.md). arm-deps installs what is missing: the cross
# compilers, qemu-user and its binfmt handlers, and the sysroots.
ARMBUILD ?= build-arm
ARCHES   ?= armhf arm64

arm-deps: deps
	@sh tools/install-arm.sh $(ARCHES)
	@set -e; for a in $(ARCHES); do sh tools/arm-sysroot.sh $$a $(ARMBUILD)/sysroot-$$a; done

arm: arm-deps
	set -e; for a in $(ARCHES); do \
	    sysroot=$$(cd $(ARMBUILD)/sysroot-$$a && pwd); \
	    cmake -S . -B $(ARMBUILD)/$$a -DCMAKE_TOOLCHAIN_FILE=cmake/$$a.cmake \
	        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAX_SYSROOT="$$sysroot"; \
	    cmake --build $(ARMBUILD)/$$a -j $(JOBS); \
	done

# The handheld archive, $(ARMBUILD)/brax.zip: the port as the port manager
# unpacks it into a handheld's ports folder (or a player by hand), holding the game for each
# architecture of ARCHES (docs/handheld.md, "The handheld archive"). Each is built
# in $(ARMBUILD)/handheld-ARCH against Debian 11's C library with Debian
# 11's cross compiler (the sysroot $(ARMBUILD)/sysroot-bullseye-ARCH), so
# that it runs on the glibc of older firmware, and links the SDL 1.2 stack
# that tools/thirdparty builds for it into $(ARMBUILD)/thirdparty-ARCH from
# the sources in THIRDPARTY_SOURCES (below; fetched there when missing). The
# screenshot is the demo's, twice the screen's size, played by the handheld build's replay tool in
# a bare handheld root ($(ARMBUILD)/bare-ARCH: Debian 11's SDL 2 alone),
# with SDL 2's udev joystick code off as Brax.sh turns it off where no
# udev runs (SDL 2.0.14 crashes in SDL_Quit there).
HANDHELD_SUITE     ?= bullseye
HANDHELD_SHOT      ?= 05-playing.png
# The port manager's screenshot is 640 x 480: the game's 320 x 240, doubled.
HANDHELD_SHOT_SCALE = 2

handheld:
	@sh tools/install-deps.sh
	@sh tools/install-arm.sh $(ARCHES)
	@sh tools/install-deps.sh $(THIRDPARTY_TOOLS)
	sh tools/thirdparty/fetch.sh $(THIRDPARTY_SOURCES)
	set -e; sources=$$(cd $(THIRDPARTY_SOURCES) && pwd); \
	for a in $(ARCHES); do \
	    sh tools/arm-sysroot.sh -s $(HANDHELD_SUITE) -k libc $$a $(ARMBUILD)/sysroot-$(HANDHELD_SUITE)-$$a; \
	    sh tools/arm-sysroot.sh -s $(HANDHELD_SUITE) -k bare $$a $(ARMBUILD)/bare-$$a; \
	    sysroot=$$(cd $(ARMBUILD)/sysroot-$(HANDHELD_SUITE)-$$a && pwd); \
	    mkdir -p $(ARMBUILD)/thirdparty-$$a; \
	    prefix=$$(cd $(ARMBUILD)/thirdparty-$$a && pwd)/prefix; \
	    cmake -S tools/thirdparty -B $(ARMBUILD)/thirdparty-$$a \
	        -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$$a.cmake -DBRAX_SYSROOT="$$sysroot" \
	        -DTHIRDPARTY_SOURCES="$$sources" -DCMAKE_INSTALL_PREFIX="$$prefix" -DTHIRDPARTY_SDL=system; \
	    cmake --build $(ARMBUILD)/thirdparty-$$a -j $(JOBS); \
	    cmake -S . -B $(ARMBUILD)/handheld-$$a -DCMAKE_TOOLCHAIN_FILE=cmake/$$a.cmake \
	        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAX_SYSROOT="$$sysroot" \
	        -DBRAX_THIRDPARTY="$$prefix" -DBRAX_TESTS=OFF; \
	    cmake --build $(ARMBUILD)/handheld-$$a -j $(JOBS) --target brax brax-replay brax-kill-in-save; \
	done
	set -e; a=$(lastword $(ARCHES)); demo=$(ARMBUILD)/handheld-$$a/demo; rm -rf $$demo; \
	QEMU_LD_PREFIX=$$(cd $(ARMBUILD)/bare-$$a && pwd) LD_LIBRARY_PATH=$(ARMBUILD)/thirdparty-$$a/prefix/lib \
	    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_JOYSTICK_DISABLE_UDEV=1 \
	    ./$(ARMBUILD)/handheld-$$a/tools/brax-replay --dir $$demo --fresh --shot-scale $(HANDHELD_SHOT_SCALE) \
	        tools/replay/demo.txt >$$demo.log; \
	cp $$demo/$(HANDHELD_SHOT) $(ARMBUILD)/screenshot.png
	sh tools/handheld.sh $(ARMBUILD) $(THIRDPARTY_SOURCES) $(ARMBUILD)/screenshot.png \
	    $(foreach a,$(ARCHES),$(ARMBUILD)/handheld-$(a))

# Every test of each ARM build (no sanitizers) under qemu-user, headless,
# the golden runs compared with the digests of tests/golden; then the
# handheld archive: its layout and metadata against the port manager's
# rules (tests/handheld/layout.sh), and for each architecture the port run
# through a stand-in port manager in a bare handheld root
# (tests/handheld/check.sh).
test-arm: arm handheld
	set -e; for a in $(ARCHES); do \
	    export QEMU_LD_PREFIX=$$(cd $(ARMBUILD)/sysroot-$$a && pwd); \
	    echo "== $$a: CTest under qemu-user"; \
	    (cd $(ARMBUILD)/$$a && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	        ctest --output-on-failure -j $(JOBS)); \
	done
	sh tests/handheld/layout.sh $(ARMBUILD)/brax.zip
	set -e; for a in $(ARCHES); do \
	    case $$a in arm64) port=aarch64 ;; *) port=$$a ;; esac; \
	    echo "== $$a: the handheld archive, as $$port"; \
	    sh tests/handheld/check.sh $(ARMBUILD)/brax.zip $$port $(ARMBUILD)/bare-$$a $(ARMBUILD)/handheld-$$a; \
	done

# The third-party libraries built from source for a toolchain
# (tools/thirdparty/README.md): the sources fetched once into
# $(THIRDPARTY_SOURCES), then one superbuild per target. THIRDPARTY_TOOLS is
# what fetching and patching need on top of install-deps.sh's base set.
# thirdparty-web builds the browser's set into $(WEBBUILD)/prefix.
WEBBUILD           ?= build-web
THIRDPARTY_SOURCES ?= $(WEBBUILD)/sources
THIRDPARTY_TOOLS    = dpkg-dev patch
EMSCRIPTEN_TOOLCHAIN = /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

thirdparty-web:
	@sh tools/install-deps.sh $(THIRDPARTY_TOOLS) emscripten
	sh tools/thirdparty/fetch.sh $(THIRDPARTY_SOURCES)
	cmake -S tools/thirdparty -B $(WEBBUILD)/thirdparty -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	    -DTHIRDPARTY_SOURCES=$(abspath $(THIRDPARTY_SOURCES)) -DCMAKE_INSTALL_PREFIX=$(abspath $(WEBBUILD)/prefix) \
	    -DTHIRDPARTY_SDL=static
	cmake --build $(WEBBUILD)/thirdparty -j $(JOBS)

# The Windows build (docs/windows.md): the MinGW-w64
# toolchain (cmake/windows.cmake) builds the third-party libraries once
# into $(WINBUILD)/prefix (SDL2.dll and sdl12-compat's SDL.dll, the rest
# static), then the game, brax-replay and the tests in $(WINBUILD)/game,
# and packaging/windows_zip.sh writes $(WINBUILD)/brax-windows-x86_64.zip.
# Wine runs the .exe files here, with its state in $(WINEPREFIX);
# windows-deps installs what is missing. brax.exe's icon is the committed
# packaging/icons/brax.ico.
WINBUILD      ?= build-windows
WINDOWS_TOOLS  = g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine zip unzip x11-utils
WIN_PREFIX     = $(abspath $(WINBUILD))/prefix
WIN_ENV        = WINEPREFIX=$(abspath $(WINBUILD))/wine WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d

windows-deps: deps
	@sh tools/install-deps.sh $(WINDOWS_TOOLS) $(THIRDPARTY_TOOLS)

# SOURCE_DATE_EPOCH: the time of the recipe's last change stands for the
# build's in what the libraries record (sdl12-compat's __DATE__), so that
# the DLLs, and so the zip, are the same from every build of one commit.
thirdparty-windows: windows-deps
	sh tools/thirdparty/fetch.sh $(THIRDPARTY_SOURCES)
	$(WIN_ENV) SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct -- tools/thirdparty 2>/dev/null || echo 0) cmake -S tools/thirdparty -B $(WINBUILD)/thirdparty -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/windows.cmake \
	    -DTHIRDPARTY_SOURCES=$(abspath $(THIRDPARTY_SOURCES)) -DCMAKE_INSTALL_PREFIX=$(WIN_PREFIX) \
	    -DTHIRDPARTY_SDL=dll
	$(WIN_ENV) SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct -- tools/thirdparty 2>/dev/null || echo 0) \
	    cmake --build $(WINBUILD)/thirdparty -j $(JOBS)

windows: thirdparty-windows
	$(WIN_ENV) cmake -S . -B $(WINBUILD)/game -DCMAKE_TOOLCHAIN_FILE=cmake/windows.cmake \
	    -DCMAKE_BUILD_TYPE=Release -DBRAX_THIRDPARTY=$(WIN_PREFIX)
	$(WIN_ENV) cmake --build $(WINBUILD)/game -j $(JOBS)
	sh packaging/windows_zip.sh $(WINBUILD)/game $(WIN_PREFIX) $(THIRDPARTY_SOURCES) $(WINBUILD)/brax-windows-x86_64.zip

# Every test of the Windows build under Wine (tests/windows/run.sh): the
# CTest suite, the golden runs of brax-replay.exe, and the zip unpacked
# and played, headless and in a window under Xvfb.
test-windows: windows
	$(WIN_ENV) sh tests/windows/run.sh $(WINBUILD) $(JOBS)

# Benchmarks of the worst-case game frame (the game's way and the
# straightforward way, with their ratio), the present, the collision pass
# and start-up loading: a Release build in $(BENCHBUILD), run headless from
# the repository root. BENCH_ARGS go to Google Benchmark.
BENCHBUILD ?= build-bench
BENCH_ARGS ?=

bench-build: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DBRAX_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS) --target brax-bench brax-frame-driver

bench: bench-build
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./$(BENCHBUILD)/bench/brax-bench $(BENCH_ARGS)

# Instructions per worst-case frame, both ways, counted by callgrind: the
# same on every run, however busy the machine. Fails when the game's frame
# costs more than 400,000 instructions or 0.4 of the straightforward one.
CALLGRIND_FRAMES ?= 100

callgrind: bench-build
	@sh tools/install-deps.sh valgrind
	sh bench/callgrind.sh ./$(BENCHBUILD)/bench/brax-frame-driver $(CALLGRIND_FRAMES) $(BENCHBUILD)/callgrind.out

# The same instruction counts for each ARM build, under qemu-user with our
# own counting plugin (bench/qemu_insn.cpp, built for this machine).
insn-arm: arm
	g++ -O2 -shared -fPIC -o $(ARMBUILD)/libbrax-qemu-insn.so bench/qemu_insn.cpp
	set -e; for a in $(ARCHES); do \
	    case $$a in armhf) q=qemu-arm ;; arm64) q=qemu-aarch64 ;; esac; \
	    sh bench/arm-insn.sh $(ARMBUILD)/libbrax-qemu-insn.so $$q $(ARMBUILD)/sysroot-$$a \
	        $(ARMBUILD)/$$a/bench/brax-frame-driver $(CALLGRIND_FRAMES); \
	done

# The web build (docs/browser.md): the third-party libraries
# built once by emscripten into $(WEBBUILD)/prefix (thirdparty-web above),
# the game and the node build of brax-replay in $(WEBBUILD)/game, the
# playable site in $(WEBBUILD)/site. web-deps installs what is missing:
# emscripten, and node (which emscripten brings) for the site's tools.
# The home-screen icons of the site's manifest are packaging/icons'.
WEB_PORT ?= 8000
WEB_PREFIX = $(abspath $(WEBBUILD))/prefix
# Debian's emscripten runs under node with the modules of Debian's node
# packages; pkg-config must see only the web prefix, never this machine's SDL.
WEB_ENV = NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR=$(WEB_PREFIX)/lib/pkgconfig PKG_CONFIG_PATH=
# emcc runs under Debian's python3, not whatever python3 comes first on PATH
# (a python version manager's shims there cost a process chain per compile).
web-deps web thirdparty-web: export EMSDK_PYTHON = /usr/bin/python3

web-deps:
	@sh tools/install-deps.sh emscripten
	@command -v node >/dev/null || sh tools/install-deps.sh nodejs

web: deps web-deps thirdparty-web
	$(WEB_ENV) cmake -S . -B $(WEBBUILD)/game -DBRAX_WEB=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build $(WEBBUILD)/game -j $(JOBS)
	sh web/make-site.sh $(WEBBUILD)/game $(WEBBUILD)/site

# Serves the site on 127.0.0.1:$(WEB_PORT) until stopped (web/serve.mjs).
web-serve: web
	node web/serve.mjs $(WEBBUILD)/site $(WEB_PORT)

# The native brax-replay, whose pictures the browser test compares with.
native-replay: build
	cmake --build $(BUILD) -j $(JOBS) --target brax-replay

# The web build's tests (tests/web/run.sh): the node build of brax-replay
# plays every golden script to its native digest; the site in chromium and
# firefox-esr (headless, driven by puppeteer-core from npm ci) and in
# WebKitGTK's MiniBrowser (webkit2gtk-driver, on an Xvfb display), all
# installed here when missing; the phone tests in chromium.
WEB_BROWSERS = chromium firefox-esr webkit2gtk-driver xvfb

test-web: web native-replay
	@sh tools/install-deps.sh $(WEB_BROWSERS)
	@command -v npm >/dev/null || sh tools/install-deps.sh npm
	sh tests/web/run.sh $(WEBBUILD) ./$(BUILD)/tools/brax-replay

# Speed in the browser (tests/web/bench.mjs): the time to the first
# picture, frames on time, script and main-thread work per frame, key to
# picture, and chromium's frames with its CPU throttled 4 times and a CPU
# profile, over a scripted game, in each engine of BENCH_ENGINES, side by
# side; each engine's figures land in $(WEBBUILD)/bench/ENGINE.
BENCH_ENGINES ?= chromium

bench-web: web
	@sh tools/install-deps.sh chromium
	@command -v npm >/dev/null || sh tools/install-deps.sh npm
	cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --ignore-scripts --no-audit --no-fund; }
	node tests/web/bench.mjs $(WEBBUILD)/site $(WEBBUILD)/bench $(BENCH_ENGINES)

# The libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer),
# each run for FUZZ_SECONDS on a working copy of its seed corpus in
# $(FUZZBUILD)/corpus, which keeps what it finds from one run to the next.
# A fuzzer named N is the program N_fuzz of fuzz/CMakeLists.txt with its
# seeds in fuzz/corpus/N; crashes land in $(FUZZBUILD)/artifacts/N.
FUZZBUILD    ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZERS      ?= tga hiscore

fuzz:
	@sh tools/install-deps.sh clang libclang-rt-14-dev
	cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DBRAX_FUZZ=ON -DBRAX_TESTS=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target $(FUZZERS:%=%_fuzz)
	set -e; for f in $(FUZZERS); do \
	    mkdir -p $(FUZZBUILD)/corpus/$$f $(FUZZBUILD)/artifacts/$$f; \
	    cp fuzz/corpus/$$f/* $(FUZZBUILD)/corpus/$$f/; \
	    ./$(FUZZBUILD)/fuzz/$${f}_fuzz -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=2 \
	        -artifact_prefix=$(FUZZBUILD)/artifacts/$$f/ $(FUZZBUILD)/corpus/$$f; \
	done

# One fuzzer alone: the high-score file and the leaderboard.
fuzz-hiscore:
	$(MAKE) fuzz FUZZERS=hiscore

clean:
	rm -rf $(BUILD) $(TESTBUILD) build-deb $(ARMBUILD) $(WEBBUILD)/game $(WEBBUILD)/site $(WINBUILD)/game
