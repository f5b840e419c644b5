# The commands a newcomer needs: `make test`, `make run`, `make bench`, `make fuzz`.
# Each installs what is missing first (scripts/install-deps): `make run` what building and
# running the client need, the others that and what the tests and benchmarks add.

JOBS ?= $(shell nproc)
# Warnings fail the test build (CI builds the same way); WERROR=OFF lets a half-done change build.
WERROR ?= ON
# The test build's optimisation and debug level. -O0 -g1 compiles in about a quarter of the time
# of -O1 -g and keeps file and line numbers in sanitizer reports; TEST_OPT="-O1 -g" gives full
# debug information and locals in a debugger.
TEST_OPT ?= -O0 -g1
CMAKE_GEN := -G Ninja
TEST_DIR := build/test
RELEASE_DIR := build/release
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: test check run bench fuzz deps deps-run clean

deps:
	@scripts/install-deps all

deps-run:
	@scripts/install-deps run

# Formatting, includes against the layering, platform-only headers, commented catch-alls.
check: deps
	scripts/check

test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_BENCH=ON \
	  -DWERROR=$(WERROR) -DCMAKE_CXX_FLAGS_DEBUG="$(TEST_OPT)" -DCMAKE_C_FLAGS_DEBUG="$(TEST_OPT)"
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest -j $(JOBS) --output-on-failure

# Builds the client and the relay simulator, then scripts/run-client starts the simulator (unless
# the INI file names another server) and the client, and stops the simulator when it ends.
run: deps-run
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING_SUITES=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target TavroGPRSSayac relay-sim
	@scripts/run-client $(RELEASE_DIR)

# Every benchmark program runs to the end, also after one has failed; each writes its results to
# $(BENCH_RESULTS)/<program>.json, and scripts/bench-ratios then prints the ratios of medians of
# the pairs compared. BENCH_PROGRAMS="bench_serial bench_export" runs only those;
# BENCH_ARGS="--benchmark_repetitions=3" is handed to every program.
BENCH_RESULTS := $(RELEASE_DIR)/bench-results
BENCH_PROGRAMS ?=
BENCH_ARGS ?=
bench: deps
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=ON \
	  -DBUILD_TESTING_SUITES=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@mkdir -p $(BENCH_RESULTS); failed=; outs=; \
	for b in $(if $(BENCH_PROGRAMS),$(addprefix $(RELEASE_DIR)/bench/,$(BENCH_PROGRAMS)),$(RELEASE_DIR)/bench/bench_*); do \
	  [ -x "$$b" ] || continue; name=$$(basename $$b); out=$(BENCH_RESULTS)/$$name.json; \
	  rm -f $$out; outs="$$outs $$out"; echo "== $$name"; \
	  "$$b" --benchmark_out=$$out --benchmark_out_format=json $(BENCH_ARGS) || \
	    { echo "== $$name failed (exit status $$?)"; failed="$$failed $$name"; }; \
	done; \
	echo "== ratios of medians"; scripts/bench-ratios $$outs; \
	if [ -n "$$failed" ]; then echo "== failed:$$failed"; exit 1; fi

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_FUZZ=ON -DBUILD_TESTING_SUITES=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@set -e; for f in $(FUZZ_DIR)/fuzz/*/fuzz_*; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f); dir=fuzz/$${name#fuzz_}; \
	  mkdir -p $(FUZZ_DIR)/corpus/$${name} $$dir/crashes; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$$dir/crashes/ \
	    $(FUZZ_DIR)/corpus/$${name} $$dir/corpus; \
	done

clean:
	rm -rf build
