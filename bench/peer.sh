#!/bin/bash
# Drawn frames side by side with SuperTuxKart, when it is installed: both at
# 1280x720 on the same cores under one virtual X server, taken in turn
# (ours, theirs, ours, theirs...) so that a machine's changing load falls on
# both, and the median frame of each round printed with the median of the
# rounds. SuperTuxKart runs its lowest settings (no dynamic lights, shadows,
# effects, particles or anti-aliasing, lowest geometry detail, no frame cap)
# racing its AI for a fixed time; our side is the render benchmark of levels
# 10 and 19 with the autopilot driving.
#
#   bench/peer.sh [BUILD_DIR] [ROUNDS]      (CORES=0-3 TRACK=cornfield_crossing)
set -euo pipefail

build=${1:-build}
rounds=${2:-3}
cores=${CORES:-0-3}
track=${TRACK:-cornfield_crossing}
peer=$(command -v supertuxkart || true)
[ -z "$peer" ] && [ -x /usr/games/supertuxkart ] && peer=/usr/games/supertuxkart
if [ -z "$peer" ]; then
    echo "SuperTuxKart is not installed: nothing to compare with"
    exit 0
fi
[ -x "$build/furrow_bench" ] || {
    echo "no $build/furrow_bench: build with -DFURROW_BUILD_TESTS=ON" >&2
    exit 2
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
display() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

# Its own home, so that the player's settings are left alone.
export HOME="$work/home"
peer_flags=(-w --screensize=1280x720 --disable-dynamic-lights --shadows=0 --disable-glow
    --disable-bloom --disable-light-shaft --disable-dof --disable-motion-blur --disable-mlaa
    --disable-ssao --disable-ibl --disable-hd-textures --disable-particles
    --disable-animated-characters --anisotropic=0 --track="$track" --numkarts=4
    --no-start-screen --log=1 --fps-debug)

median() { sort -n | awk '{v[NR] = $1} END {if (NR) printf "%.2f", v[int((NR + 1) / 2)]}'; }

# Once to write its configuration, which then gets the lowest detail and no cap.
display taskset -c "$cores" "$peer" "${peer_flags[@]}" --profile-time=2 >/dev/null 2>&1 || true
config=$(find "$HOME" -name config.xml | head -1)
if [ -n "$config" ]; then
    sed -i 's/max_fps="[0-9]*"/max_fps="1000"/; s/geometry_level="[0-9]"/geometry_level="2"/;
            s/light_scatter="true"/light_scatter="false"/; s/swap-interval="[0-9]"/swap-interval="0"/' \
        "$config"
fi

ours() {
    display taskset -c "$cores" "$build/furrow_bench" --benchmark_filter='RenderLevel' \
        2>/dev/null | sed -nE 's/^RenderLevel\/([0-9]+).*medianMs=([0-9.]+)m?.*/\1 \2/p'
}

# Frame times of the race itself (its clock running), as the peer logs them.
theirs() {
    display taskset -c "$cores" "$peer" "${peer_flags[@]}" --profile-time=20 2>&1 |
        sed -nE 's/.*fps: time ([0-9.]+) .* dt ([0-9.]+) fps.*/\1 \2/p' |
        awk '$1 > 0 {print $2 * 1000}' | median
}

# Twice at most: two virtual X servers started at once can pick the same
# display, and then one of them draws nothing.
again() {
    local out
    out=$("$@")
    [ -n "$out" ] || out=$("$@")
    echo "$out"
}

printf "%-6s %12s %12s %12s\n" round "level 10 ms" "level 19 ms" "peer ms"
l10=() l19=() st=()
for ((r = 1; r <= rounds; ++r)); do
    read -r a b < <(again ours | awk '$1 == 10 {a = $2} $1 == 19 {b = $2} END {print a, b}')
    p=$(again theirs)
    l10+=("$a") l19+=("$b") st+=("$p")
    printf "%-6s %12s %12s %12s\n" "$r" "$a" "$b" "$p"
done
m10=$(printf "%s\n" "${l10[@]}" | median)
m19=$(printf "%s\n" "${l19[@]}" | median)
mp=$(printf "%s\n" "${st[@]}" | median)
printf "%-6s %12s %12s %12s\n" median "$m10" "$m19" "$mp"
awk -v a="$m10" -v b="$m19" -v p="$mp" 'BEGIN {
    printf "frames per second: level 10 %.1f, level 19 %.1f, SuperTuxKart (%s) %.1f\n", 1000 / a, 1000 / b, "'"$track"'", 1000 / p
    printf "ours against theirs: level 10 %.2fx, level 19 %.2fx\n", p / a, p / b }'
