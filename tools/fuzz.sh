#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ (clang with libFuzzer, ASan and UBSan)
# and fuzzes one of them:
#   tools/fuzz.sh scene|script [SECONDS] [libFuzzer options...]
# The corpus starts from the game's own content and scripts and grows in
# build-fuzz/corpus/TARGET/; findings are written to build-fuzz/findings/TARGET/
# (see docs/robustness.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: tools/fuzz.sh scene|script [SECONDS] [libFuzzer options...]}
seconds=${2:-300}
shift $(($# < 2 ? $# : 2))
case $target in
  scene | script) ;;
  *)
    echo "unknown fuzz target $target (scene or script)" >&2
    exit 2
    ;;
esac

"$root/tools/setup.sh" clang
build=$root/build-fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFURROW_FUZZ=ON >/dev/null
cmake --build "$build" --target "fuzz_$target"

corpus=$build/corpus/$target
seeds=$build/seeds/$target
findings=$build/findings/$target
rm -rf "$seeds"
mkdir -p "$corpus" "$seeds" "$findings"
case $target in
  scene)
    cp "$root"/content/scenes/*.json "$seeds/"
    # Each prefab as the one object of a scene, so that its own text is mutated too.
    while IFS= read -r prefab; do
      name=$(echo "${prefab#"$root"/content/prefabs/}" | tr / _)
      { printf '{"objects": ['; cat "$prefab"; printf ']}\n'; } >"$seeds/prefab_$name"
    done < <(find "$root/content/prefabs" -name '*.json')
    ;;
  script)
    while IFS= read -r script; do
      cp "$script" "$seeds/$(echo "${script#"$root"/tests/scripts/}" | tr / _)"
    done < <(find "$root/tests/scripts" -name '*.script')
    ;;
esac

exec "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/$target.dict" -artifact_prefix="$findings/" "$@" "$corpus" "$seeds"
