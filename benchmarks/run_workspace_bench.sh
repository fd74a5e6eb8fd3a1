#!/usr/bin/env bash
# Runs bench_workspace over font corpora of several sizes, offscreen, at 1280x720 and 2560x1440, with
# fontconfig's cache built beforehand (the usual case), with 5,000 favourites among the fonts (or all of
# them when there are fewer) and, for 8,000 fonts, with an empty cache.
#
# Usage: benchmarks/run_workspace_bench.sh [N ...]      (default: 300 8000 20000)
# Corpora and caches are kept in $GLYPHORA_BENCH_DIR (default /tmp/glyphora-bench) between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(300 8000 20000)
root=${GLYPHORA_BENCH_DIR:-/tmp/glyphora-bench}
mkdir -p "$root"

cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_workspace -j"$(nproc)" >/dev/null
bench=$PWD/build/bench/benchmarks/bench_workspace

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
    local label=$1 size=$2
    shift 2
    echo "== $label, $size"
    GLYPHORA_BENCH_LAUNCHED_AT_NS=$(date +%s%N) "$bench" "$size" "$@"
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

    run "$n fonts, fontconfig cache built" 1280x720
    run "$n fonts, fontconfig cache built" 2560x1440
    run "$n fonts, 5000 favourites" 1280x720 --favorites 5000
    if [[ $n -eq 8000 ]]; then
        empty=$(mktemp -d)
        write_config "$corpus" "$empty" "$root/fonts-$n-cold.conf"
        FONTCONFIG_FILE=$root/fonts-$n-cold.conf run "$n fonts, empty fontconfig cache" 1280x720 --startup-only
        rm -rf "$empty"
    fi
done
