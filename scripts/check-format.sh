#!/usr/bin/env bash
# Lists the C++ files that differ from what .clang-format makes of them, and fails if there are any.
# scripts/check-format.sh --fix reformats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh scripts/packages-lint.txt
fix=0
[ "${1:-}" = "--fix" ] && fix=1
bad=()
while IFS= read -r file; do
  if [ $fix -eq 1 ]; then
    clang-format -i "$file"
  elif ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    bad+=("$file")
  fi
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  echo "These files need clang-format (scripts/check-format.sh --fix):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
