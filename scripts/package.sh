#!/usr/bin/env bash
# Builds the shipped 32-bit program and packs it with its help page:
# dist/Tilvaro-<version>-win32.zip holding Tilvaro.exe and hilfe.htm.
#   TILVARO_BUILD_WIN32  the i686 build folder (default: build/win32)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
scripts/install-deps.sh

build=${TILVARO_BUILD_WIN32:-$repo/build/win32}
if [ "$build" = "$repo/build/win32" ]; then
  cmake --preset win32 >/dev/null
  cmake --build --preset win32 --target Tilvaro
else
  cmake --preset win32 -B "$build" >/dev/null
  cmake --build "$build" --target Tilvaro
fi

# The version that the build wrote from project(VERSION), so the name says
# what the program says.
version=$(sed -n 's/^#define TILVARO_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/TilvaroVersion.h")
[ -n "$version" ] || { echo "package.sh: no version in $build/generated/TilvaroVersion.h" >&2; exit 1; }
i686-w64-mingw32-objdump -f "$build/Tilvaro.exe" | grep -q 'pei-i386' ||
  { echo "package.sh: $build/Tilvaro.exe is not a 32-bit program" >&2; exit 1; }

zipfile=$repo/dist/Tilvaro-$version-win32.zip
mkdir -p "$repo/dist"
rm -f "$zipfile"
zip -j -X -q "$zipfile" "$build/Tilvaro.exe" "$repo/resources/hilfe.htm"
echo "package.sh: $zipfile"
unzip -l "$zipfile"
