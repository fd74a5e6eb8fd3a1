#!/usr/bin/env bash
# Builds Glyphora and its tests with AddressSanitizer and UndefinedBehaviorSanitizer (preset `asan`) and runs
# every test headless. Any finding (memory error, leak, undefined behaviour) fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Leaks are reported at exit of every test program; suppressions cover system libraries only.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" "$@"
