# The two commands of the README. Both install what is missing, then build.
BUILD := build
XVFB := xvfb-run -a -s "-screen 0 640x480x24"
PREFIX := /usr/local

.PHONY: all deps build play test bench format clean install pictures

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
test: build
	@if [ -n "$$DISPLAY" ]; then \
		ctest --test-dir $(BUILD) --output-on-failure; \
	else \
		$(XVFB) ctest --test-dir $(BUILD) --output-on-failure; \
	fi

bench: build
	$(BUILD)/kpb-bench

# The launcher, program, assets, desktop entry, icon and man page under PREFIX (DESTDIR honoured).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The README's pictures, from the game played under a virtual display of its own size.
pictures: build
	$(XVFB) tools/screenshots.sh $(BUILD)/kill-plovek-bug data docs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) data/*.pcx data/*.dat data/*.wav
