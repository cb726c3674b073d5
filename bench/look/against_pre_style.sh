#!/usr/bin/env bash
# The question screen's headless frame against the same screen before the
# style (commit d2ceb52, the last one without it), built the same way: the
# benchmark as it was first written (96cf1d8), in a copy of the old tree, and
# this tree's bench_look. Both run pinned to the same cores, one after the
# other, for three rounds; each figure is the median of three repetitions.
#   bench/look/against_pre_style.sh [work folder]   (CORES=1,2 by default)
# The old tree still needs SDL2_image (libsdl2-image-dev) to configure.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/centocubi-pre-style}
cores=${CORES:-1,2}
jobs=${JOBS:-4}
export CXX=${CENTOCUBI_CXX:-clang++}

if [ ! -x "$work/build-bench/bin/bench_look" ]; then
  rm -rf "$work" && mkdir -p "$work"
  git -C "$here" archive d2ceb52 | tar -x -C "$work"
  mkdir -p "$work/bench/look"
  # The first benchmark, with the old tree's font finder; the old game set-up is part of its program.
  git -C "$here" show 96cf1d8:bench/look/look_bench.cpp |
    sed 's/GlRenderer::create(findFonts(CENTOCUBI_ASSETS_DIR)/GlRenderer::create(findDefaultFont(CENTOCUBI_ASSETS_DIR)/' \
      >"$work/bench/look/look_bench.cpp"
  cat >"$work/bench/look/CMakeLists.txt" <<'EOF'
centocubi_bench(bench_look SOURCES look_bench.cpp ${CMAKE_SOURCE_DIR}/app/centocubi/game.cpp
                LIBS cc_scenes cc_quiz cc_world cc_resources cc_engine_testing cc_render_gl PkgConfig::SDL2 PkgConfig::EPOXY)
target_include_directories(bench_look PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_look PRIVATE CENTOCUBI_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
EOF
  cmake -S "$work" -B "$work/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCENTOCUBI_BENCH=ON \
    -DCENTOCUBI_TESTS=OFF >/dev/null
  cmake --build "$work/build-bench" -j "$jobs" --target bench_look >/dev/null
fi
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCENTOCUBI_BENCH=ON \
  -DCENTOCUBI_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" -j "$jobs" --target bench_look >/dev/null

median() {
  taskset -c "$cores" "$1" --benchmark_filter=Headless --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk '/_median/ { print $2; exit }'
}
for round in 1 2 3; do
  base=$(median "$work/build-bench/bin/bench_look")
  new=$(median "$here/build-bench/bin/bench_look")
  awk -v r="$round" -v b="$base" -v n="$new" \
    'BEGIN { printf "round %d: pre-style %.2f us, now %.2f us, ratio %.2f\n", r, b, n, n / b }'
done
