#!/usr/bin/env bash
# Cross-builds the headless program for Windows (quendrilo.exe, with
# Debian's MinGW-w64 g++) in build-windows/, checks under wine that it
# does what the Linux build does (tests/windows/wine-compare.sh), and makes
# the zip and its SHA-256 checksum there.
#
#   scripts/windows.sh LINUX_PROGRAM   the Linux build's program to compare with
#                                      (build/bin/quendrilo by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux="${1:-$root/build/bin/quendrilo}"
build="$root/build-windows"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

echo "== Windows build (MinGW-w64), its wine tests and its zip"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target quendrilo

# Only the system's own DLLs: the C++ runtime and the threads are linked in.
dlls="$(x86_64-w64-mingw32-objdump -p "$build/bin/quendrilo.exe" | sed -n 's/^\tDLL Name: //p' |
        tr 'A-Z' 'a-z' | sort -u)"
for dll in $dlls; do
    case "$dll" in
        kernel32.dll | msvcrt.dll | shell32.dll) ;;
        *)
            echo "quendrilo.exe needs $dll, which Windows does not bring" >&2
            exit 1
            ;;
    esac
done

"$root/tests/windows/wine-compare.sh" "$linux" "$build/bin/quendrilo.exe"

(cd "$build" && cpack -G ZIP >/dev/null)
zip="$build/quendrilo-$(sed -n 's/^project(Quendrilo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")-windows-x86_64.zip"
(cd "$build" && sha256sum -c "$(basename "$zip").sha256" >/dev/null)
# grep -c, not grep -q: grep -q stops at the first match, and unzip, still
# writing, then dies of SIGPIPE, which pipefail makes this script's failure.
unzip -l "$zip" | grep -c ' quendrilo.exe$' >/dev/null
unzip -p "$zip" README.txt | grep -c $'\r$' >/dev/null
# README.txt: docs/windows.md, then the command line's manual.
unzip -p "$zip" README.txt | grep -c $'^# Quendrilo on Windows\r$' >/dev/null
unzip -p "$zip" README.txt | grep -c $'^# The command line\r$' >/dev/null
echo "made $zip and its .sha256"
