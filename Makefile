# SPDX-License-Identifier: MIT
# The two commands of the README. Both install what is missing, then build.
BUILD := build
SAN_BUILD := $(BUILD)-san
XVFB := xvfb-run -a -s "-screen 0 640x480x24"
PREFIX := /usr/local

.PHONY: all deps configure build check replay-record play test stress-test bench cpu sound-latency latency fuzz \
	fuzz-merge format clean install uninstall dist deb portable distro-test pictures

all: build

# What is missing of the packages the build needs, and of the extra sets a goal names here
# (make passes a goal's DEPS and TESTING on to its prerequisites): play and build install only
# the build set (scripts/install-deps.sh), the goals that run tests or benchmarks the test set,
# and the package test needs the package tools too, so make test installs them and CI runs
# that test on a fresh machine.
DEPS :=
deps:
	@scripts/install-deps.sh $(DEPS)

# The tests and benchmarks are built where a goal asks for them (TESTING=ON); otherwise a build
# folder keeps what it was configured with, and a new one is made without them, so that make
# play needs none of their packages.
TESTING :=
testing_flags = $(if $(TESTING),-DBUILD_TESTING=$(TESTING) -DKPB_BENCH=$(TESTING),$(if \
	$(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF -DKPB_BENCH=OFF))

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(testing_flags) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $$(nproc)

# Configured once with the tests for the quick goals; after that the build runs cmake again
# itself whenever a CMakeLists.txt changes.
$(BUILD)/tests/CTestTestfile.cmake:
	@$(MAKE) --no-print-directory configure TESTING=ON DEPS="$(DEPS)"

# The quick loop: builds only what the unit tests need and runs them, without the soak, the
# damage campaign and the tests that need a display. ctest -L picks any other group: unit,
# soak, damage, e2e, install.
check: DEPS := test
check: deps $(BUILD)/tests/CTestTestfile.cmake
	@cmake --build $(BUILD) -j $$(nproc) --target kpb_tests kpb_alloc_test kpb_fuzz_replay
	@cd $(BUILD) && ctest -L unit -j $$(nproc) --output-on-failure --no-tests=error --progress

# The replay test's record of every frame (tests/replay_record.txt), written afresh after a
# deliberate change of play or pictures; look at its diff before committing it.
replay-record: DEPS := test
replay-record: deps $(BUILD)/tests/CTestTestfile.cmake
	@cmake --build $(BUILD) -j $$(nproc) --target kpb_tests
	@KPB_REPLAY_WRITE=1 $(BUILD)/tests/kpb_tests --gtest_filter='Replay.*' --gtest_brief=1

# The game reads its ten files from its working directory.
play: build
	cd data && ../$(BUILD)/kill-plovek-bug

# The tests without a display, one process each, on every core at once (each keeps its scratch
# in a folder of its own); then the end-to-end scripts one after another, each on an X server
# of its own (tests/e2e/lib.sh), whatever display this session has. A run that fails does not
# stop the next: its failed tests (ctest's own list of them) are added to FAILURES. ctest runs
# in the build folder: CMake before 3.20 (Debian 11) ignores --test-dir and would find no tests.
FAILURES = $(CURDIR)/$(BUILD)/failed-tests.txt
CTEST_FAILED = Testing/Temporary/LastTestsFailed.log
run_suite = for args in "-LE e2e|install -j $$(nproc)" "-L e2e|install"; do \
		rm -f $(1)/$(CTEST_FAILED); \
		(cd $(1) && ctest $$args --output-on-failure --no-tests=error) && continue; \
		if [ -s $(1)/$(CTEST_FAILED) ]; then awk '{ sub(/^[0-9]+:/, ""); print "$(1): " $$0 }' $(1)/$(CTEST_FAILED); \
		else echo "$(1): ctest $$args failed"; fi >>$(FAILURES); \
	done

# The suite as built, then again built with the address and undefined-behaviour checkers; every
# failure of either is listed at the end, and the status is 1 if there was one.
test: DEPS := test deb
test: TESTING := ON
test: build
	@rm -f $(FAILURES)
	@$(call run_suite,$(BUILD))
	@if cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKPB_SANITIZE=ON >/dev/null && \
		cmake --build $(SAN_BUILD) -j $$(nproc); then $(call run_suite,$(SAN_BUILD)); \
	else echo "$(SAN_BUILD): the sanitized build failed" >>$(FAILURES); fi
	@if [ -s $(FAILURES) ]; then echo "make test: failed ($(FAILURES)):"; sed 's/^/  /' $(FAILURES); \
		echo "A failed script kept its scratch folder, logs and the game's trace (named above)."; \
		exit 1; fi
	@echo "make test: every test passed, in both builds"

# make test on fresh clones of the committed tree with every core kept busy by stress-ng:
# STRESS_RUNS runs one after another, each one's result, time and slowest tests. TASKSET=1
# runs them and the load on cores 0 and 1 only, a small machine fully loaded.
STRESS_RUNS := 1
TASKSET :=
stress-test:
	@scripts/stress-test.sh --runs $(STRESS_RUNS) $(if $(TASKSET),--taskset)

bench: DEPS := test
bench: TESTING := ON
bench: build
	$(BUILD)/kpb-bench

# The game's share of a core over 30 s of play, beside the plain library loop of its shape,
# with the same input: three pairs, the median ratio last; LOAD=1 with every core kept busy.
LOAD :=
cpu: DEPS := test
cpu: TESTING := ON
cpu: build
	@bench/cpu_share.sh $(BUILD) 30 3 $(if $(LOAD),--load)

# From the frame that plays a sound to its first sample on a sound server's null sink, over
# 2 minutes of busy play with every core loaded: PulseAudio, and PipeWire where it is installed.
sound-latency: DEPS := test
sound-latency: TESTING := ON
sound-latency: build
	@bench/sound_latency.sh $(BUILD)

# From outside the game, quiet and with every core loaded: a pointer move to the crosshair on
# the screen, and a click to its shot's first sample at the sink of PulseAudio and of PipeWire
# (where installed), median and p95 over LATENCY_EVENTS events each, split where the time goes.
LATENCY_EVENTS := 100
latency: DEPS := test
latency: TESTING := ON
latency: build
	@bench/latency.sh $(BUILD) $(LATENCY_EVENTS)

# The asset structure checks, and the library's loaders on what they pass, under libFuzzer for
# FUZZ_SECONDS in FUZZ_JOBS workers side by side, from the kept corpus and the ten real files;
# installs clang and its libFuzzer runtime first (scripts/install-deps.sh fuzz). Each worker's
# log is $(FUZZ_DIR)/fuzz-N.log, an input that fails is kept there as crash-*. Not part of test.
FUZZ_SECONDS := 60
FUZZ_JOBS := $(shell nproc)
FUZZ_DIR = $(BUILD)/fuzz
fuzz: DEPS := fuzz
fuzz: build
	@mkdir -p $(FUZZ_DIR)/corpus
	@rm -f $(FUZZ_DIR)/fuzz-*.log
	clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
		-Isrc $$(pkg-config --cflags allegro) src/assets/file_check.cpp src/assets/datafile_check.cpp \
		tests/fuzz/file_check_fuzz.cpp $$(pkg-config --libs allegro x11) -o $(FUZZ_DIR)/file-check-fuzz
	cp tests/fuzz/corpus/* data/*.pcx data/*.dat data/*.wav $(FUZZ_DIR)/corpus/
	@cd $(FUZZ_DIR) && ./file-check-fuzz -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) \
		-max_total_time=$(FUZZ_SECONDS) corpus >/dev/null 2>&1; status=$$?; \
		grep -h '^Done' fuzz-*.log; ls crash-* leak-* timeout-* oom-* 2>/dev/null; \
		[ $$status -eq 0 ] || echo "fuzz: a worker failed; its log is one of $(FUZZ_DIR)/fuzz-*.log"; \
		exit $$status

# After make fuzz: the inputs of up to FUZZ_MERGE_KIB that it found and that reach code the
# kept corpus and the ten files do not, added to tests/fuzz/corpus (libFuzzer's -merge=1,
# smallest first, coverage without hit counts). Larger ones are left out: a data file nested a
# little deeper than the corpus's deepest counts as new to libFuzzer every time. Look at what
# it added before committing it.
FUZZ_MERGE_KIB := 12
FUZZ_REAL_FILES = $(wildcard data/*.pcx data/*.dat data/*.wav)
fuzz-merge:
	@rm -rf $(FUZZ_DIR)/merged $(FUZZ_DIR)/candidates
	@mkdir -p $(FUZZ_DIR)/merged $(FUZZ_DIR)/candidates
	@cp tests/fuzz/corpus/* $(FUZZ_REAL_FILES) $(FUZZ_DIR)/merged/
	@find $(FUZZ_DIR)/corpus -type f -size -$$(($(FUZZ_MERGE_KIB) + 1))k \
		-exec cp -t $(FUZZ_DIR)/candidates {} +
	@cd $(FUZZ_DIR) && ./file-check-fuzz -merge=1 -use_counters=0 merged candidates 2>&1 | \
		grep '^MERGE-OUTER: .* new files'
	@rm -f $(addprefix $(FUZZ_DIR)/merged/,$(notdir $(FUZZ_REAL_FILES)))
	@cp -n $(FUZZ_DIR)/merged/* tests/fuzz/corpus/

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

# The portable release for other distributions,
# build-portable/kill-plovek-bug-<version>-linux-x86_64.tar.gz: built in a clean Debian 11
# chroot (made once, kept in the cache) so that it runs on glibc 2.31 and newer; the same bytes
# on every run.
portable: DEPS := portable
portable: deps
	@scripts/make-portable.sh $(BUILD)-portable

# The source package built, tested, checked by lintian and built again on Debian 11, 12, 13
# and sid (amd64) and 13 (i386), each in a clean chroot: before each release, and whenever
# debian/, CMakeLists.txt, Makefile, scripts/ or dist/ change. Needs root; not part of test.
distro-test: DEPS := distro portable
distro-test: deps
	@scripts/distro-test.sh $(BUILD)-distro

# The README's pictures, from the game played under a virtual display of its own size.
pictures: DEPS := test
pictures: TESTING := ON
pictures: build
	KPB_INPUT_PROBE_LIB=$(CURDIR)/$(BUILD)/tests/libkpb-input-probe.so \
		$(XVFB) tools/screenshots.sh $(BUILD)/kill-plovek-bug data docs

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BUILD)-deb $(BUILD)-dist $(BUILD)-portable $(BUILD)-distro data/*.pcx data/*.dat data/*.wav
