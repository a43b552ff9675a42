# The two commands of the README. Both install what is missing, then build.
BUILD := build
SAN_BUILD := $(BUILD)-san
XVFB := xvfb-run -a -s "-screen 0 640x480x24"

.PHONY: all deps build play test bench format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j

# The game reads its ten files from its working directory.
play: build
	cd data && ../$(BUILD)/kill-plovek-bug

# End-to-end tests need an X display; make a virtual one when there is none.
run_suite = if [ -n "$$DISPLAY" ]; then \
		ctest --test-dir $(1) --output-on-failure; \
	else \
		$(XVFB) ctest --test-dir $(1) --output-on-failure; \
	fi

# The suite as built, then again built with the address and undefined-behaviour checkers.
test: build
	@$(call run_suite,$(BUILD))
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPB_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j
	@$(call run_suite,$(SAN_BUILD))

bench: build
	$(BUILD)/kpb-bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) data/*.pcx data/*.dat data/*.wav
