#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`, clang) and runs each for the given number of seconds
# (default 25), starting from a few generated seeds and the corpus kept in build/fuzz/corpus. A crash or a
# sanitizer finding stops the run with the reproducer in build/fuzz/artifacts. See docs/fuzzing.md.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
scripts/install-deps.sh scripts/packages-fuzz.txt
targets=(fuzz_favorites_file fuzz_font_names fuzz_font_file)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target "${targets[@]}"

out=build/fuzz
mkdir -p "$out/artifacts"
seed() { mkdir -p "$out/corpus/$1" && printf '%s' "$3" >"$out/corpus/$1/seed-$2"; }
seed fuzz_favorites_file empty '[]'
seed fuzz_favorites_file names '["arial","游ゴシック","arial",3,null,{"x":[1]}]'
seed fuzz_favorites_file escapes '["\u00e9\ud83d\ude00","a\"b\\c\n"]'
seed fuzz_favorites_file latin1 $'["Arial","Caf\xe9","a\\\xff"]'
seed fuzz_font_names plain 'arial.ttf'
seed fuzz_font_names upper 'ARIALN.TTF'
seed fuzz_font_names japanese 'ＭＳ 明朝.otf'
seed fuzz_font_names mixed 'NotoSansMono-Bold.OTF'
# Small real fonts, a few glyphs each: TrueType, CFF and variable outlines (Debian's python3-fonttools).
mkdir -p "$out/corpus/fuzz_font_file"
for font in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/opentype/inter/Inter-Thin.otf \
    /usr/share/fonts/truetype/inter-vf/Inter.var.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf; do
  [ -f "$font" ] || continue
  /usr/bin/python3 -m fontTools.subset "$font" --text="Hg Wyeぁ" --layout-features='*' \
    --output-file="$out/corpus/fuzz_font_file/seed-$(basename "${font%.*}").ttf" 2>/dev/null || true
done
# Colour fonts: COLR layers and paint graphs (broken ones among them), and colour strikes.
cp tests/fonts/color-fixture.ttf tests/fonts/sbix-fixture.ttf "$out/corpus/fuzz_font_file/"
emoji=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
[ -f "$emoji" ] && /usr/bin/python3 -m fontTools.subset "$emoji" --text="🔥🎉1️⃣🇯🇵" --layout-features='*' \
  --output-file="$out/corpus/fuzz_font_file/seed-emoji.ttf" 2>/dev/null || true

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
summary=()
for target in "${targets[@]}"; do
  dict=fuzz/${target#fuzz_}.dict
  [ "$target" = fuzz_favorites_file ] && dict=fuzz/favorites.dict
  [ "$target" = fuzz_font_file ] && dict=fuzz/font_file.dict
  log="$out/$target.log"
  echo "Fuzzing $target for ${seconds}s"
  if ! "$out/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$dict" -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target failed: reproducer in $out/artifacts" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  summary+=("$target: $runs executions in ${seconds}s, corpus $(ls "$out/corpus/$target" | wc -l) inputs")
done
printf '%s\n' "${summary[@]}"
