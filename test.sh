#!/usr/bin/env bash
# Builds Vordane with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
# Warnings are errors here, clang's too (the clang check parses what scripts/fuzz.sh builds): none comes
# back unseen. Line tables only (-g1): a sanitizer's report still names file and line, and the build is a
# fifth shorter than with full debugging information.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVORDANE_SANITIZE=ON \
  -DVORDANE_BENCH=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DVORDANE_CLANG_CHECK=ON -DVORDANE_UNITY_TESTS=ON \
  -DVORDANE_UNITY_GAME=ON >/dev/null
cmake --build build-test

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export VORDANE_PLATFORM=null
cd build-test
ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

# The lobby library's threads under ThreadSanitizer: its test binary alone, in a build folder of its own.
cd ..
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORDANE_TSAN=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-tsan --target test_lobby
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/tests/net/lobby/test_lobby
