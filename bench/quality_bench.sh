#!/bin/bash
# High and low render quality side by side on the window's --bench: the same stretch of level 23
# at 540 x 960, two software cores (Mesa's llvmpipe under Xvfb), runs alternating so the load of
# the machine falls on both alike.
#
#   bench/quality_bench.sh [RUNS] [BUILD_DIR]     # default 3 runs of each, build/
set -u
runs=${1:-3}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
run() {
    LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x1024x24" "$build/stompline" \
        --scene "$here/content/scenes/level23.json" --window 540x960 --bench --frames 300 --quality "$1" 2>/dev/null | grep '^bench'
}
for i in $(seq "$runs"); do
    for q in high low; do
        echo "run $i, quality $q:"
        run "$q"
    done
done
