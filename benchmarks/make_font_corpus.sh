#!/usr/bin/env bash
# Builds a folder of N font files for the benchmarks from every distinct font file (.ttf, .otf, .ttc, .otc,
# .pfb) of the Debian font packages listed in scripts/packages-bench-fonts.txt, as a designer's real library
# would hold them: Latin, CJK, symbol and variable fonts mixed, faces, coverage and sizes varying. Files with
# the same content are taken once; past the distinct files, they repeat under further names.
# Packages of the list that are not installed are skipped (scripts/install-deps.sh installs them).
#
# Usage: benchmarks/make_font_corpus.sh N OUTPUT_FOLDER [PACKAGE_LIST]
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 || ! "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: $0 N OUTPUT_FOLDER [PACKAGE_LIST]" >&2
    exit 2
fi
count=$1
out=$2
list=${3:-$(dirname "$0")/../scripts/packages-bench-fonts.txt}

mapfile -t packages < <(sed 's/#.*//' "$list" | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
installed=()
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        installed+=("$package")
    else
        echo "not installed, skipped: $package" >&2
    fi
done
if [[ ${#installed[@]} -eq 0 ]]; then
    echo "none of the packages in $list is installed" >&2
    exit 1
fi

# One path per distinct content (the first by name), in a stable order.
mapfile -t sources < <(
    dpkg -L "${installed[@]}" 2>/dev/null |
        grep -iE '\.(ttf|otf|ttc|otc|pfb)$' |
        while read -r file; do [[ -f "$file" && -s "$file" ]] && readlink -f "$file"; done |
        sort -u | xargs -r -d '\n' sha1sum | sort -s -k1,1 -u | awk '{ $1 = ""; sub(/^ /, ""); print }' | sort
)
if [[ ${#sources[@]} -eq 0 ]]; then
    echo "no font files found in the listed packages" >&2
    exit 1
fi

mkdir -p "$out"
# One process for all the links: a process per file takes minutes at 20,000 on a busy machine. A number in
# front keeps every copy a family of its own and the folder in a stable order; a hard link is a file of its
# own to fontconfig and the scan, without filling the disk (a copy where links cannot be made).
printf '%s\n' "${sources[@]}" | perl -e '
    use File::Copy;
    my ($count, $out) = @ARGV;
    chomp(my @sources = <STDIN>);
    for my $i (0 .. $count - 1) {
        my $source = $sources[$i % @sources];
        my ($stem, $extension) = $source =~ m{([^/]*)\.([^./]*)$};
        my $target = sprintf("%s/%05d-%s.%s", $out, $i, $stem, lc $extension);
        unlink $target;
        link($source, $target) or copy($source, $target) or die "$target: $!\n";
    }' "$count" "$out"
echo "$count font files (${#sources[@]} distinct, from ${#installed[@]} packages) in $out"
