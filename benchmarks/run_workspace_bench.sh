#!/usr/bin/env bash
# Runs bench_workspace over real font corpora (make_font_corpus.sh) of several sizes, offscreen, at
# 1280x720, 2560x1440 and 1280x720 at 2x scale, with fontconfig's cache built beforehand (the usual case),
# with 5,000 favourites among the fonts (or all of them when there are fewer) and, from 8,000 fonts on,
# with an empty cache (start-up, and the peak memory until fontconfig and the font index are ready).
#
# Usage: benchmarks/run_workspace_bench.sh [N ...]      (default: 60 300 8000 20000)
#        benchmarks/run_workspace_bench.sh 100000       (the largest library: 100,000 files, about 170 MB of
#                                                       fontconfig cache; left out by default)
# Corpora and caches are kept in $GLYPHORA_BENCH_DIR (default /tmp/glyphora-bench) between runs.
# GLYPHORA_BENCH_RUNS (default 1) repeats every case; GLYPHORA_BENCH_BINARIES (space-separated paths of
# bench_workspace programs, default the bench preset's) runs each case with each of them in turn, so builds
# are compared on a machine whose load changes over time. GLYPHORA_BENCH_ARGS are passed to every run
# (--startup-only measures start-up alone); GLYPHORA_BENCH_COLD=0 leaves out the empty-cache runs.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(60 300 8000 20000)
root=${GLYPHORA_BENCH_DIR:-/tmp/glyphora-bench}
runs=${GLYPHORA_BENCH_RUNS:-1}
mkdir -p "$root"

if [[ -n ${GLYPHORA_BENCH_BINARIES:-} ]]; then
    read -r -a benches <<<"$GLYPHORA_BENCH_BINARIES"
else
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target bench_workspace -j"$(nproc)" >/dev/null
    benches=("$PWD/build/bench/benchmarks/bench_workspace")
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=offscreen

write_config() { # corpus cachedir file
    cat >"$3" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$1</dir><cachedir>$2</cachedir></fontconfig>
CONF
}

run() { # label size [arguments...]
    local label=$1 size=$2 scale=1
    shift 2
    if [[ $size == *@2 ]]; then
        size=${size%@2}
        scale=2
    fi
    for ((r = 1; r <= runs; r++)); do
        for bench in "${benches[@]}"; do
            echo "== $label, $size at ${scale}x, run $r, $bench"
            QT_SCALE_FACTOR=$scale GLYPHORA_BENCH_LAUNCHED_AT_NS=$(date +%s%N) "$bench" "$size" "$@"
        done
    done
}

for n in "${sizes[@]}"; do
    corpus=$root/corpus-$n
    if [[ ! -f $corpus/.complete ]]; then
        rm -rf "$corpus"
        benchmarks/make_font_corpus.sh "$n" "$corpus"
        touch "$corpus/.complete"
    fi
    export FONTCONFIG_FILE=$root/fonts-$n.conf
    write_config "$corpus" "$root/cache-$n" "$FONTCONFIG_FILE"
    fc-cache "$corpus" >/dev/null 2>&1 || true

    for window in 1280x720 2560x1440 1280x720@2; do
        run "$n fonts, fontconfig cache built" "$window" ${GLYPHORA_BENCH_ARGS:-}
    done
    run "$n fonts, 5000 favourites" 1280x720 --favorites 5000 ${GLYPHORA_BENCH_ARGS:-}
    if [[ $n -ge 8000 && ${GLYPHORA_BENCH_COLD:-1} -eq 1 ]]; then
        for ((r = 1; r <= runs; r++)); do
            for bench in "${benches[@]}"; do
                empty=$(mktemp -d)
                write_config "$corpus" "$empty" "$root/fonts-$n-cold.conf"
                echo "== $n fonts, empty fontconfig cache, 1280x720 at 1x, run $r, $bench"
                FONTCONFIG_FILE=$root/fonts-$n-cold.conf GLYPHORA_BENCH_LAUNCHED_AT_NS=$(date +%s%N) \
                    "$bench" 1280x720 --startup-only
                rm -rf "$empty"
            done
        done
    fi
done
