#!/usr/bin/env bash
# Builds the shipped 32-bit program and packs it with its help page:
# dist/Tilvaro-<version>-win32.zip holding Tilvaro.exe and hilfe.htm, and
# beside it SHA256SUMS (the zip's and the program's) and BUILDINFO (the
# commit, the time stamp and the toolchain that the bytes depend on).
# The same source and toolchain give the same bytes in any folder
# (scripts/check-reproducible.sh).
#   TILVARO_BUILD_WIN32  the i686 build folder (default: build/win32)
#   SOURCE_DATE_EPOCH    the program's and the zip's time (default: the last
#                        commit's time)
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

# The zip is made from copies with fixed times and modes, in a fixed order,
# without the extra fields that would record owners and access times.
epoch=$(cat "$build/generated/SourceDateEpoch.txt")
dist=$repo/dist
name=Tilvaro-$version-win32.zip
mkdir -p "$dist"
rm -f "$dist/$name" "$dist/SHA256SUMS" "$dist/BUILDINFO"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
install -m 0755 "$build/Tilvaro.exe" "$stage/Tilvaro.exe"
install -m 0644 "$repo/resources/hilfe.htm" "$stage/hilfe.htm"
touch -d "@$epoch" "$stage/Tilvaro.exe" "$stage/hilfe.htm"
(cd "$stage" && TZ=UTC zip -X -D -q "$dist/$name" Tilvaro.exe hilfe.htm)

(cd "$dist" && sha256sum "$name") >"$dist/SHA256SUMS"
(cd "$stage" && sha256sum Tilvaro.exe) >>"$dist/SHA256SUMS"

# Only this tree's own history, not that of a repository it lies in.
commit=unknown
if [ "$(git -C "$repo" rev-parse --show-toplevel 2>/dev/null)" = "$repo" ]; then
  commit=$(git -C "$repo" rev-parse HEAD)
  [ -z "$(git -C "$repo" status --porcelain)" ] || commit="$commit, with uncommitted changes"
fi
{
  echo "Tilvaro $version, 32-bit (CMake preset win32, MinSizeRel)"
  echo "commit: $commit"
  echo "SOURCE_DATE_EPOCH=$epoch ($(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC'))"
  echo "Debian $(cat /etc/debian_version 2>/dev/null || echo unknown), packages the bytes depend on:"
  dpkg-query -W -f='  ${Package} ${Version}\n' gcc-mingw-w64-i686-win32 g++-mingw-w64-i686-win32 \
    gcc-mingw-w64-i686-win32-runtime binutils-mingw-w64-i686 mingw-w64-i686-dev cmake zip
} >"$dist/BUILDINFO"

echo "package.sh: $dist/$name"
unzip -l "$dist/$name"
cat "$dist/SHA256SUMS"
