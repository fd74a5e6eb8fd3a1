#!/usr/bin/env bash
# Builds a folder of N font files for start-up benchmarks by copying the .ttf/.otf files of the installed
# Debian font packages under new names; past the distinct files, the same files repeat under further names.
#
# Usage: benchmarks/make_font_corpus.sh N OUTPUT_FOLDER
set -euo pipefail

if [[ $# -ne 2 || ! "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: $0 N OUTPUT_FOLDER" >&2
    exit 2
fi
count=$1
out=$2

mapfile -t sources < <(
    dpkg-query -W -f='${Package} ${Status}\n' 'fonts-*' 2>/dev/null |
        awk '$NF == "installed" { print $1 }' |
        xargs -r dpkg -L 2>/dev/null |
        grep -iE '\.(ttf|otf)$' |
        while read -r file; do [[ -f "$file" && -s "$file" ]] && readlink -f "$file"; done |
        sort -u
)
if [[ ${#sources[@]} -eq 0 ]]; then
    echo "no font files found in the installed fonts-* packages" >&2
    exit 1
fi

mkdir -p "$out"
for ((i = 0; i < count; i++)); do
    source=${sources[i % ${#sources[@]}]}
    name=$(basename "$source")
    stem=${name%.*}
    extension=${name##*.}
    # A number in front keeps every copy a family of its own and the folder in a stable order.
    target=$(printf '%s/%05d-%s.%s' "$out" "$i" "$stem" "${extension,,}")
    # A hard link is a file of its own to fontconfig and the scan, without filling the disk at 20,000.
    ln -f "$source" "$target" 2>/dev/null || cp "$source" "$target"
done
echo "$count font files (${#sources[@]} distinct) in $out"
