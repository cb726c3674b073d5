# The two commands: `make play` and `make test`. Everything builds into build/.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# clang: g++ 12 destroys temporaries in a co_await operand twice, and routines are coroutines.
export CXX := $(or $(CENTOCUBI_CXX),clang++)

.PHONY: all deps configure build test asan play journey bench load fuzz models install clean

all: build

deps:
	@bash scripts/deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# CI's runs: warnings in our own code are errors there, so the build stays warning-free.
test: deps
	$(MAKE) build CMAKE_FLAGS="$(CMAKE_FLAGS) -DCENTOCUBI_WERROR=ON"
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCENTOCUBI_SANITIZE=ON -DCENTOCUBI_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

play:
	@[ -f $(BUILD)/build.ninja ] || $(MAKE) deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target centocubi >/dev/null
	$(BUILD)/bin/centocubi $(ARGS)

# The whole journey, one hundred blocks, played headless on a fresh data folder, timed.
journey:
	@[ -f $(BUILD)/build.ninja ] || $(MAKE) deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target centocubi >/dev/null
	@d=$$(mktemp -d); trap 'rm -rf "$$d"' EXIT; t0=$$(date +%s.%N); \
	  $(BUILD)/bin/centocubi --headless --journey --seed $(or $(SEED),1) --data-dir "$$d/data" 2>/dev/null \
	    | grep -E ' preso$$|Viaggio finito' || exit 1; \
	  awk -v a=$$t0 -v b=$$(date +%s.%N) 'BEGIN { printf "wall time: %.2f s\n", b - a }'

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCENTOCUBI_BENCH=ON -DCENTOCUBI_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

# The online service under load on a throwaway PostgreSQL (ARGS: --players N --clients N --seconds S --kills N).
load: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCENTOCUBI_BENCH=ON -DCENTOCUBI_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_server_load
	$(BENCH_BUILD)/bin/bench_server_load $(ARGS)

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCENTOCUBI_FUZZ=ON -DCENTOCUBI_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@for f in $(FUZZ_BUILD)/bin/fuzz_*; do echo "== $$f"; c=$(FUZZ_BUILD)/corpus-$$(basename $$f); mkdir -p $$c; \
	  $$f -max_total_time=$(FUZZ_SECONDS) $$c || exit 1; done

# The world's models, written again by the script beside them.
models:
	python3 assets/models/make_models.py

# make install PREFIX=/opt/centocubi (default /usr/local)
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
