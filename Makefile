# Top-level commands. `make run` and `make test` work on a fresh Debian 12
# machine: each first installs whatever Debian packages are missing.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
BUILD     ?= build
TESTBUILD ?= build-test

.PHONY: all deps build run test clean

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

# Every test, headless, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DBRAX_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TESTBUILD)
