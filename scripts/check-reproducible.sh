#!/usr/bin/env bash
# Builds the release twice, in two fresh copies of this working tree in
# folders of different names and lengths, the second with another umask, time
# zone and language, and fails unless both give the same bytes: Tilvaro.exe,
# the zip, SHA256SUMS and BUILDINFO. On a difference it names where the files
# first differ (the program's header field or section, the zip's entry).
# Then it signs the first folder's release with a throw-away key
# (scripts/make-test-key.sh) and fails unless the signed program without its
# signature (osslsigncode remove-signature) is the second folder's unsigned
# program, byte for byte.
# Takes two builds of the program alone, one after the other: 2-4 minutes.
#
# Each copy is a clone of HEAD with the working tree's files laid over it:
# what is committed, plus uncommitted changes and new files that git does not
# ignore, minus deleted files. So it checks the tree as it is now, and both
# builds take their time stamp from HEAD's commit time.
#   TILVARO_KEEP_REPRO=1  keep the two copies (their folders are printed)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
start=$(date +%s)
# The unsigned builds stay unsigned whatever key the caller has set.
unset SIGN_PFX SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL TILVARO_DIST

work=$(mktemp -d "${TMPDIR:-/tmp}/tilvaro-repro.XXXXXX")
if [ "${TILVARO_KEEP_REPRO:-}" = 1 ]; then
  echo "check-reproducible: keeping $work"
else
  trap 'rm -rf "$work"' EXIT
fi
# Two folders of different depth and length, so that a path that reaches the
# program shows up as a difference.
first=$work/a
second=$work/second-copy-in-a-longer-folder/b

# Called where a failure does not stop the script by itself, so each step
# says whether it worked. The file names go to an inner shell, which keeps
# those that exist.
# shellcheck disable=SC2016
copy_tree() {
  local dest=$1
  git clone -q --shared --no-checkout "$repo" "$dest" &&
    git -C "$dest" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)" &&
    git -C "$repo" ls-files -z --deleted | (cd "$dest" && xargs -0r rm -f --) &&
    git -C "$repo" ls-files -z --cached --others --exclude-standard |
    (cd "$repo" && xargs -0r sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$repo" --null -T - -cf - | tar -C "$dest" -xf -
}

# The second build also runs with another umask, time zone and language:
# none of them may reach the bytes. One build after the other, two jobs each.
build_in() {
  local dest=$1 mask=$2 zone=$3 lang=$4 log=$work/$5.log
  echo "check-reproducible: building in $dest (umask $mask, TZ=$zone, LANG=$lang)"
  (umask "$mask" && copy_tree "$dest" && cd "$dest" && TZ=$zone LANG=$lang LC_ALL='' \
    CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} scripts/package.sh >"$log" 2>&1) ||
    { cat "$log" >&2 2>/dev/null; echo "check-reproducible: the build in $dest failed" >&2; exit 1; }
}
build_in "$first" 0022 UTC C.UTF-8 first
build_in "$second" 0077 Pacific/Chatham de_DE.UTF-8 second

# Names where two files first differ: in a program, the header field or the
# section; in a zip, the entry.
first_difference() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys, zipfile
a, b = (open(p, 'rb').read() for p in sys.argv[1:3])
at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
where = None
if at >= min(len(a), len(b)):
    where = 'one file is longer (%d against %d bytes)' % (len(a), len(b))
elif a[:2] == b'MZ':
    pe = struct.unpack_from('<I', a, 0x3c)[0]
    count, opt_size = struct.unpack_from('<H', a, pe + 6)[0], struct.unpack_from('<H', a, pe + 20)[0]
    opt, table = pe + 24, pe + 24 + opt_size
    fields = {pe + 8: 'COFF header TimeDateStamp', opt + 64: 'optional header CheckSum'}
    where = next((n for off, n in fields.items() if off <= at < off + 4), None)
    for i in range(count):
        s = table + 40 * i
        name = a[s:s + 8].rstrip(b'\0').decode('ascii', 'replace')
        size, raw = struct.unpack_from('<II', a, s + 16)
        if where is None and s <= at < s + 40:
            where = 'section header ' + name
        if where is None and raw <= at < raw + size:
            where = 'section %s, 0x%x bytes into it' % (name, at - raw)
    where = where or ('PE headers' if at < table else 'outside every section')
elif a[:4] == b'PK\3\4':
    entries = sorted(zipfile.ZipFile(sys.argv[1]).infolist(), key=lambda e: e.header_offset)
    before = [e for e in entries if e.header_offset <= at]
    where = 'zip entry ' + before[-1].filename if before else 'zip start'
    ends = max(e.header_offset + 30 + len(e.filename) + len(e.extra) + e.compress_size for e in entries)
    if at >= ends:
        where = 'zip central directory'
print('first difference at byte 0x%x: %s' % (at, where or 'text'))
EOF
}

status=0
for f in $(cd "$first/dist" && ls); do
  if ! cmp -s "$first/dist/$f" "$second/dist/$f"; then
    status=1
    echo "check-reproducible: $f differs between the two builds" >&2
    first_difference "$first/dist/$f" "$second/dist/$f" >&2
  fi
done
exe_a=$first/build/win32/Tilvaro.exe
exe_b=$second/build/win32/Tilvaro.exe
if ! cmp -s "$exe_a" "$exe_b"; then
  status=1
  echo "check-reproducible: Tilvaro.exe differs between the two builds" >&2
  first_difference "$exe_a" "$exe_b" >&2
  i686-w64-mingw32-objdump -h "$exe_a" | sed -n '/^Idx/,$p' >&2
fi
# No folder of the build may reach the program.
for exe in "$exe_a" "$exe_b"; do
  if strings -a "$exe" | grep -F -e "$work" -e "$repo"; then
    status=1
    echo "check-reproducible: $exe holds a build folder's path" >&2
  fi
done
[ $status -eq 0 ] || exit 1

# Signing adds the signature and nothing else: without it, the signed program
# is the unsigned program that the other folder built.
echo "check-reproducible: signing the release in $first with a throw-away key"
scripts/make-test-key.sh "$work/key"
(cd "$first" && SIGN_PFX=$work/key/key.pfx SIGN_PASSWORD_FILE=$work/key/password TILVARO_DIST=$work/signed \
  scripts/package.sh >"$work/signed.log" 2>&1) ||
  { cat "$work/signed.log" >&2; echo "check-reproducible: the signed release in $first failed" >&2; exit 1; }
zip_name=$(cd "$second/dist" && ls -- *.zip)
mkdir -p "$work/signed/unpacked" "$work/unsigned"
unzip -q -d "$work/signed/unpacked" "$work/signed/$zip_name" Tilvaro.exe
unzip -q -d "$work/unsigned" "$second/dist/$zip_name" Tilvaro.exe
signed_exe=$work/signed/unpacked/Tilvaro.exe
if cmp -s "$signed_exe" "$work/unsigned/Tilvaro.exe"; then
  echo "check-reproducible: the release made with a key holds the unsigned program" >&2
  exit 1
fi
osslsigncode remove-signature -in "$signed_exe" -out "$work/stripped.exe" >/dev/null
if ! cmp -s "$work/stripped.exe" "$work/unsigned/Tilvaro.exe"; then
  echo "check-reproducible: the signed program without its signature is not the unsigned program" >&2
  first_difference "$work/stripped.exe" "$work/unsigned/Tilvaro.exe" >&2
  exit 1
fi
echo "check-reproducible: the signed program without its signature is the unsigned one"

echo "check-reproducible: both builds gave the same bytes ($(( $(date +%s) - start )) s):"
(cd "$first/dist" && sha256sum -- *)
