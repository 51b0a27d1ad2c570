#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones), then
# configures and builds in build/. Shared by ./play and ./test:
#   tools/setup.sh game    the game alone (./play)
#   tools/setup.sh all     the game, its tests, benchmarks and tools (./test)
#   tools/setup.sh clang   what "all" needs and clang with its sanitizer and fuzzer
#                          runtimes; builds nothing (tools/sanitize.sh and
#                          tools/fuzz.sh build in folders of their own)
set -euo pipefail
mode=${1:-all}

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev libglm-dev fonts-dejavu-core libgl1-mesa-dri
)
if [ "$mode" = all ] || [ "$mode" = clang ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    python3                      # tools/soak.py
    desktop-file-utils appstream # tools/package-test.sh
  )
fi
if [ "$mode" = clang ]; then
  # llvm brings llvm-symbolizer, which puts names and lines in sanitizer reports.
  packages+=(clang libclang-rt-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

[ "$mode" = clang ] && exit 0
root=$(cd "$(dirname "$0")/.." && pwd)
build_type=${FURROW_BUILD_TYPE:-RelWithDebInfo}
if [ "$mode" = all ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DFURROW_BUILD_TESTS=ON >/dev/null
  cmake --build "$root/build"
else
  # A build folder that already has the tests keeps them; a new one gets the game alone.
  tests=OFF
  grep -qs '^FURROW_BUILD_TESTS:BOOL=ON' "$root/build/CMakeCache.txt" && tests=ON
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DFURROW_BUILD_TESTS=$tests >/dev/null
  cmake --build "$root/build" --target furrow
fi
