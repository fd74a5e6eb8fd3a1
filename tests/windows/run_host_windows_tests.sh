#!/usr/bin/env bash
# Builds the Windows-only host code and its checks with MinGW-w64 and runs them under Wine, without a
# display (Wine's null graphics driver). Usage: run_host_windows_tests.sh <output folder>
# Exits 77 (skipped) when the cross compiler or Wine is not installed (scripts/packages-windows.txt).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
out=${1:-$(mktemp -d)}
mkdir -p "$out"

cxx=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
for tool in "$cxx" "$windres" wine; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (apt packages in scripts/packages-windows.txt)"
    exit 77
  fi
done

host="$source_dir/host"
"$windres" -I "$host/windows" -I "$source_dir/packaging/icons" "$host/windows/glyphora_app.rc" -o "$out/resources.o"
"$cxx" -std=c++20 -DUNICODE -D_UNICODE -Wall -Wextra -Werror -O1 -static -I"$host" -I"$host/windows" \
  "$here/host_windows_test.cpp" "$host/windows/command_line.cpp" "$host/windows/process_setup.cpp" \
  "$host/windows/title_bar_theme.cpp" "$host/windows/win32_window.cpp" "$host/windows/user_font_install.cpp" "$host/dpi_scaling.cpp" \
  "$out/resources.o" -o "$out/host_windows_test.exe" \
  -luser32 -lshell32 -lole32 -ladvapi32 -ldwmapi -lgdi32 -lversion

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"; }
trap cleanup EXIT
exe="$out/host_windows_test.exe"
failed=0
expect() { # what, expected output, command...
  local what=$1 expected=$2
  shift 2
  local actual
  # Through a file, not a pipe: Wine's background services would hold a pipe open.
  timeout 120 "$@" >"$out/output.txt" 2>&1 </dev/null || true
  actual=$(tr -d '\r' <"$out/output.txt")
  if [ "$actual" = "$expected" ]; then
    echo "PASS: $what"
  else
    echo "FAIL: $what"
    echo "  expected: $expected"
    echo "  actual:   $actual"
    failed=1
  fi
}

# Wine's server and background services outlive each run and would hold the caller's output pipe open
# (ctest would wait for ever): start them first, detached from it. The first start makes the prefix (some
# seconds); without an X display, windows go to the null driver.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
# Restarted, so that the desktop process picks up the null driver.
wineserver -k || true
wineserver -w || true
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1 || true
expect "in-process checks, no arguments" "all checks passed" wine "$exe"
expect "alpha and \"beta gamma\" arrive as two arguments" $'[alpha]\n[beta gamma]' \
  wine "$exe" print-args alpha "beta gamma"
expect "non-ASCII arguments arrive as UTF-8" "[書体]" wine "$exe" print-args "書体"

personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
wine reg delete "$personalize" /v AppsUseLightTheme /f >/dev/null 2>&1 || true
expect "no theme value leaves the title bar alone" "unchanged" wine "$exe" theme
for value in 0:dark 1:light 2:light; do
  wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d "${value%%:*}" /f >/dev/null 2>&1
  expect "AppsUseLightTheme ${value%%:*} gives a ${value##*:} title bar" "${value##*:}" wine "$exe" theme
done
wine reg add "$personalize" /v AppsUseLightTheme /t REG_SZ /d 0 /f >/dev/null 2>&1
expect "a theme value of the wrong type leaves the title bar alone" "unchanged" wine "$exe" theme

expect "resources: version block and icon group 101" \
  $'version 1.0.1.13\nFileVersion 1.0.1+13\nProductVersion 1.0.1+13\nFileDescription glyphora_app\nInternalName glyphora_app\nProductName glyphora_app\nOriginalFilename glyphora_app.exe\nicons 16 32 48 64 128 256' \
  wine "$exe" resources
# The per-user install: the file copied, the registry value written, and the folder the font scan reads
# listing it.
font="$out/Glyphora Test.ttf"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$font" 2>/dev/null || cp "$host/main.cpp" "$font"
expect "a font file installed for the user is copied, registered and listed" \
  $'copied\nregistered\nlisted' wine "$exe" install-font "$(winepath -w "$font" 2>/dev/null)"
exit $failed
