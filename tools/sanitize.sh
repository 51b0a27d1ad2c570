#!/usr/bin/env bash
# Builds every program with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (clang) and runs the whole test suite there:
#   tools/sanitize.sh [ctest options...]
# A sanitizer report (a bad access, undefined behaviour, a leak at exit) fails
# its test; leaks of the system's libraries are left out by
# tools/sanitizers/lsan.supp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" clang
build=$root/build-asan
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFURROW_SANITIZE=ON -DFURROW_BUILD_TESTS=ON >/dev/null
cmake --build "$build"
cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j"$(nproc)" "$@"
fi
exec ctest --output-on-failure -j"$(nproc)" "$@"
