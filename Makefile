# SPDX-License-Identifier: MIT
# The two commands of the README. Both install what is missing, then build.
BUILD := build
SAN_BUILD := $(BUILD)-san
XVFB := xvfb-run -a -s "-screen 0 640x480x24"
PREFIX := /usr/local

.PHONY: all deps configure build check replay-record play test stress-test bench cpu sound-latency latency fuzz \
	format \
	clean install uninstall dist deb pictures

all: build

# What is missing of the packages the build needs, and of the extra sets a goal names here
# (make passes a goal's DEPS on to its prerequisites): the package test needs the package
# tools too, so make test installs them and CI runs that test on a fresh machine.
DEPS :=
deps:
	@scripts/install-deps.sh $(DEPS)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $$(nproc)

# Configured once for the quick goals; after that the build runs cmake again itself whenever a
# CMakeLists.txt changes.
$(BUILD)/CMakeCache.txt:
	@$(MAKE) --no-print-directory configure

# The quick loop: builds only what the unit tests need and runs them, without the soak, the
# damage campaign and the tests that need a display. ctest -L picks any other group: unit,
# soak, damage, e2e, install.
check: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $$(nproc) --target kpb_tests kpb_alloc_test
	@ctest --test-dir $(BUILD) -L unit -j $$(nproc) --output-on-failure --progress

# The replay test's record of every frame (tests/replay_record.txt), written afresh after a
# deliberate change of play or pictures; look at its diff before committing it.
replay-record: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $$(nproc) --target kpb_tests
	@KPB_REPLAY_WRITE=1 $(BUILD)/tests/kpb_tests --gtest_filter='Replay.*' --gtest_brief=1

# The game reads its ten files from its working directory.
play: build
	cd data && ../$(BUILD)/kill-plovek-bug

# The tests without a display, one process each, on every core at once (each keeps its scratch
# in a folder of its own); then the end-to-end scripts one after another, each on an X server
# of its own (tests/e2e/lib.sh), whatever display this session has.
run_suite = ctest --test-dir $(1) -LE 'e2e|install' -j $$(nproc) --output-on-failure && \
	ctest --test-dir $(1) -L 'e2e|install' --output-on-failure

# The suite as built, then again built with the address and undefined-behaviour checkers.
test: DEPS := deb
test: build
	@$(call run_suite,$(BUILD))
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPB_SANITIZE=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $$(nproc)
	@$(call run_suite,$(SAN_BUILD))

# make test on fresh clones of the committed tree with every core kept busy by stress-ng:
# STRESS_RUNS runs one after another, each one's result, time and slowest tests. TASKSET=1
# runs them and the load on cores 0 and 1 only, a small machine fully loaded.
STRESS_RUNS := 1
TASKSET :=
stress-test:
	@scripts/stress-test.sh --runs $(STRESS_RUNS) $(if $(TASKSET),--taskset)

bench: build
	$(BUILD)/kpb-bench

# The game's share of a core over 30 s of play, beside the plain library loop of its shape,
# with the same input: three pairs, the median ratio last; LOAD=1 with every core kept busy.
LOAD :=
cpu: build
	@bench/cpu_share.sh $(BUILD) 30 3 $(if $(LOAD),--load)

# From the frame that plays a sound to its first sample on a sound server's null sink, over
# 2 minutes of busy play with every core loaded: PulseAudio, and PipeWire where it is installed.
sound-latency: build
	@bench/sound_latency.sh $(BUILD)

# From outside the game, quiet and with every core loaded: a pointer move to the crosshair on
# the screen, and a click to its shot's first sample at the sink of PulseAudio and of PipeWire
# (where installed), median and p95 over LATENCY_EVENTS events each, split where the time goes.
LATENCY_EVENTS := 100
latency: build
	@bench/latency.sh $(BUILD) $(LATENCY_EVENTS)

# The asset structure checks, and the library's loaders on what they pass, under libFuzzer for
# FUZZ_SECONDS, from the ten real files; needs clang and libclang-rt-14-dev. Not part of test.
FUZZ_SECONDS := 60
FUZZ_DIR = $(BUILD)/fuzz
fuzz: build
	@command -v clang++ >/dev/null || { echo "fuzz: needs clang and libclang-rt-14-dev"; exit 1; }
	@mkdir -p $(FUZZ_DIR)/corpus
	clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
		-Isrc $$(pkg-config --cflags allegro) $(wildcard src/assets/*.cpp) \
		src/platform/held_file.cpp src/platform/process.cpp \
		tests/fuzz/file_check_fuzz.cpp $$(pkg-config --libs allegro x11) -o $(FUZZ_DIR)/file-check-fuzz
	cp data/*.pcx data/*.dat data/*.wav $(FUZZ_DIR)/corpus/
	cd $(FUZZ_DIR) && ./file-check-fuzz -max_total_time=$(FUZZ_SECONDS) corpus

# The launcher, the program (stripped), assets, desktop entry, icons, AppStream file and man page
# under PREFIX (DESTDIR honoured). cmake records every file it put there in the build's
# install_manifest.txt, and uninstall (given the same DESTDIR) removes exactly those.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P dist/uninstall.cmake

# The release tarball of the committed tree, build-dist/kill-plovek-bug-<version>.tar.gz: the
# same bytes on every run.
dist:
	@scripts/make-dist.sh $(BUILD)-dist

# The Debian source and binary packages, built by dpkg-buildpackage from that tarball into
# build-deb/ and checked by lintian.
deb: DEPS := deb
deb: deps
	@scripts/build-deb.sh $(BUILD)-deb

# The README's pictures, from the game played under a virtual display of its own size.
pictures: build
	KPB_INPUT_PROBE_LIB=$(BUILD)/tests/libkpb-input-probe.so \
		$(XVFB) tools/screenshots.sh $(BUILD)/kill-plovek-bug data docs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BUILD)-deb $(BUILD)-dist data/*.pcx data/*.dat data/*.wav
