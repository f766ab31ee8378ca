# Top-level commands. `make run` and `make test` work on a fresh Debian 12
# machine: each first installs whatever Debian packages are missing.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
BUILD     ?= build
TESTBUILD ?= build-test

.PHONY: all deps build run test clean fuzz install assets

all: build

deps:
	@sh tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target brax

# Plays from the repository root, where data/ is, in a window scaled three
# times with square pixels. Both variables are SDL's own; a value the user
# has already set wins.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: there is no display to play on (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
	    echo "Play from a desktop session, or under a virtual display: xvfb-run -s '-screen 0 1024x768x24' make run"; \
	    exit 1; \
	fi
	SDL12COMPAT_WINDOW_SCALING=$${SDL12COMPAT_WINDOW_SCALING:-3} \
	SDL12COMPAT_SCALE_METHOD=$${SDL12COMPAT_SCALE_METHOD:-nearest} \
	./$(BUILD)/brax

# Installs for the players of this machine under $(PREFIX), staged below
# $(DESTDIR) when packaging: the game under libexec/brax, its data under
# share/brax, the launcher bin/brax, a menu entry and icons (packaging/).
PREFIX ?= /usr/local

install: build
	cmake --build $(BUILD) -j $(JOBS) --target brax_icon
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Redraws and resynthesises every file under data/ (and docs/title.png)
# with the generator in tools/assetgen; the output is the same byte for byte
# on every run.
assets: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target brax-assetgen
	./$(BUILD)/tools/brax-assetgen data docs/title.png

# Every test, headless, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DBRAX_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer),
# each run for FUZZ_SECONDS on a working copy of its seed corpus in
# $(FUZZBUILD)/corpus, which keeps what it finds from one run to the next.
# A fuzzer named N is the program N_fuzz of fuzz/CMakeLists.txt with its
# seeds in fuzz/corpus/N; crashes land in $(FUZZBUILD)/artifacts/N.
FUZZBUILD    ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZERS      ?= tga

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

clean:
	rm -rf $(BUILD) $(TESTBUILD)
