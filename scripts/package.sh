#!/usr/bin/env bash
# Builds the shipped 32-bit program and packs it with its help page:
# dist/Tilvaro-<version>-win32.zip holding Tilvaro.exe and hilfe.htm, and
# beside it SHA256SUMS (the zip's and the program's) and BUILDINFO (the
# commit, the time stamp and the toolchain that the bytes depend on).
# The same source and toolchain give the same bytes in any folder
# (scripts/check-reproducible.sh).
#
# Given a key, Tilvaro.exe is signed (Authenticode, SHA-256, the program's
# name and address as the description) before the zip and the sums are made,
# and BUILDINFO names the certificate. Removing the signature gives the
# unsigned program's bytes again, which the script checks. Without a key the
# release is the unsigned one. The password is read from its file by
# osslsigncode and openssl themselves: it is never on a command line.
#   SIGN_PFX             the key and certificate, a PKCS#12 file
#   SIGN_PASSWORD_FILE   a file holding its password (the first line)
#   SIGN_TIMESTAMP_URL   an RFC 3161 time-stamp server (default: none)
#   TILVARO_BUILD_WIN32  the i686 build folder (default: build/win32)
#   TILVARO_DIST         where the release goes (default: dist)
#   SOURCE_DATE_EPOCH    the program's and the zip's time (default: the last
#                        commit's time)
set -euo pipefail
die() { echo "package.sh: $*" >&2; exit 1; }

# The key's files are named from the caller's folder.
pfx='' password_file='' timestamp_url=${SIGN_TIMESTAMP_URL:-}
if [ -n "${SIGN_PFX:-}" ] || [ -n "${SIGN_PASSWORD_FILE:-}" ]; then
  [ -n "${SIGN_PFX:-}" ] && [ -n "${SIGN_PASSWORD_FILE:-}" ] ||
    die "signing needs both SIGN_PFX and SIGN_PASSWORD_FILE; only one is set"
  pfx=$(realpath -m -- "$SIGN_PFX")
  password_file=$(realpath -m -- "$SIGN_PASSWORD_FILE")
elif [ -n "$timestamp_url" ]; then
  die "SIGN_TIMESTAMP_URL is set but no key (SIGN_PFX, SIGN_PASSWORD_FILE)"
fi
dist=${TILVARO_DIST:+$(realpath -m -- "$TILVARO_DIST")}

cd "$(dirname "$0")/.."
repo=$PWD
dist=${dist:-$repo/dist}
scripts/install-deps.sh

# The key is checked before anything is built, so that a key that cannot be
# used leaves no release behind that could pass for a signed one.
if [ -n "$pfx" ]; then
  [ -f "$pfx" ] && [ -r "$pfx" ] || die "cannot read the key file SIGN_PFX=$pfx"
  [ -f "$password_file" ] && [ -r "$password_file" ] ||
    die "cannot read the password file SIGN_PASSWORD_FILE=$password_file"
  [ -s "$password_file" ] || die "the password file $password_file is empty"
  # Keys exported by older Windows are encrypted with RC2, which OpenSSL 3
  # reads only with its legacy provider (osslsigncode loads it by itself).
  read_pfx() {  # openssl pkcs12 options
    openssl pkcs12 -in "$pfx" -passin "file:$password_file" "$@" ||
      openssl pkcs12 -legacy -in "$pfx" -passin "file:$password_file" "$@"
  }
  bags=$(read_pfx -info -noout 2>&1) ||
    die "cannot open $pfx with the password in $password_file: wrong password, or not a PKCS#12 file"
  grep -Eqi 'key ?bag' <<<"$bags" || die "$pfx holds no private key"
  certificate=$(read_pfx -nokeys -clcerts 2>/dev/null) || die "cannot read the certificate in $pfx"
  cert_subject=$(openssl x509 -noout -subject -nameopt RFC2253,-esc_msb <<<"$certificate" 2>/dev/null) ||
    die "$pfx holds no certificate for its key"
  cert_subject=${cert_subject#subject=}
  openssl x509 -noout -ext extendedKeyUsage <<<"$certificate" 2>/dev/null | grep -q 'Code Signing' ||
    die "the certificate in $pfx ($cert_subject) is not one for code signing"
  not_before=$(openssl x509 -noout -startdate <<<"$certificate")
  not_after=$(openssl x509 -noout -enddate <<<"$certificate")
  now=$(date +%s)
  if [ "$(date -d "${not_before#*=}" +%s)" -gt "$now" ] || [ "$(date -d "${not_after#*=}" +%s)" -le "$now" ]; then
    die "the certificate in $pfx ($cert_subject) is not valid now: from ${not_before#*=} to ${not_after#*=}"
  fi
  cert_fingerprint=$(openssl x509 -noout -fingerprint -sha256 <<<"$certificate")
  cert_fingerprint=${cert_fingerprint#*=}
  cert_fingerprint=${cert_fingerprint//:/}
  # The description shown by Windows: the program's name and its maker's
  # site, the address of the about dialog.
  site=$(sed -n 's/^inline constexpr wchar_t kMakerSite\[\] = L"\(.*\)";$/\1/p' support/Help.h)
  [ -n "$site" ] || die "no kMakerSite in support/Help.h"
fi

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
name=Tilvaro-$version-win32.zip
mkdir -p "$dist"
rm -f "$dist/$name" "$dist/SHA256SUMS" "$dist/BUILDINFO"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
install -m 0755 "$build/Tilvaro.exe" "$stage/Tilvaro.exe"
if [ -n "$pfx" ]; then
  timestamp=()
  [ -z "$timestamp_url" ] || timestamp=(-ts "$timestamp_url")
  osslsigncode sign -pkcs12 "$pfx" -readpass "$password_file" -h sha256 -n Tilvaro \
    -i "http://$site" "${timestamp[@]}" -in "$build/Tilvaro.exe" -out "$stage/signed.exe" >"$stage/sign.log" 2>&1 ||
    { cat "$stage/sign.log" >&2; die "osslsigncode could not sign $build/Tilvaro.exe with $pfx"; }
  # The signature is all that signing may add.
  osslsigncode remove-signature -in "$stage/signed.exe" -out "$stage/unsigned.exe" >/dev/null &&
    cmp -s "$stage/unsigned.exe" "$build/Tilvaro.exe" ||
    die "the signed program without its signature is not the unsigned program"
  install -m 0755 "$stage/signed.exe" "$stage/Tilvaro.exe"
  rm -f "$stage/signed.exe" "$stage/unsigned.exe" "$stage/sign.log"
  echo "package.sh: Tilvaro.exe signed by $cert_subject (time stamp: ${timestamp_url:-none})"
fi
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
  if [ -n "$pfx" ]; then
    echo "signed: Authenticode, SHA-256, by $(dpkg-query -W -f='${Package} ${Version}' osslsigncode)"
    echo "  certificate: $cert_subject"
    echo "  certificate SHA-256 fingerprint: $cert_fingerprint"
    echo "  time stamp: ${timestamp_url:-none}"
    echo "  Tilvaro.exe without its signature: $(sha256sum <"$build/Tilvaro.exe" | cut -d' ' -f1)"
  fi
} >"$dist/BUILDINFO"

echo "package.sh: $dist/$name"
unzip -l "$dist/$name"
cat "$dist/SHA256SUMS"
