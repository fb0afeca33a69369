#!/usr/bin/env bash
# Checks the signed release with the real openssl and osslsigncode, using
# throw-away keys (scripts/make-test-key.sh) in a temporary folder that is
# removed afterwards:
# - keys that cannot be used (missing, wrong password, expired, not for
#   code signing, ...) stop scripts/package.sh with one clear line and leave
#   no release;
# - releases signed with a good key verify against its certificate, with the
#   program's name and address as the description, SHA-256, a time stamp
#   from a time-stamp server on this machine where one is asked for, and a
#   BUILDINFO that names the certificate and the unsigned program's sum;
# - a signed program with one byte changed, in any place the signature
#   covers, fails to verify;
# - no password ever stands on a command line of openssl or osslsigncode,
#   nor in package.sh's output;
# - the signed program keeps its version resource and its manifest, and
#   under WoW64 Wine (scripts/wow64.sh) its /scan on a seeded system prints
#   the same report with the same exit code as the unsigned program's.
# That removing the signature gives the unsigned bytes back, from another
# folder, scripts/check-reproducible.sh checks.
#   TILVARO_KEEP_SIGNING=1  keep the temporary folder (its name is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
# The releaser's own key must not reach the test.
unset SIGN_PFX SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL TILVARO_DIST
scripts/wow64.sh setup

work=$(mktemp -d "${TMPDIR:-/tmp}/tilvaro-signing.XXXXXX")
tsa_pid=
wine_up=
finish() {
  if [ -n "$tsa_pid" ]; then kill "$tsa_pid" 2>/dev/null || true; fi
  # Every process of the prefix ended before the prefix is removed.
  if [ -n "$wine_up" ]; then
    "$WINESERVER64" -k 2>/dev/null || true
    "$WINESERVER64" -w 2>/dev/null || true
  fi
  if [ "${TILVARO_KEEP_SIGNING:-}" = 1 ]; then
    echo "check-signing: kept $work"
  else
    rm -rf "$work"
  fi
}
trap finish EXIT

failures=0
fail() {
  echo "check-signing: FAILED: $*" >&2
  failures=$((failures + 1))
}
note() { echo "check-signing: $*"; }

# The layout of a PE file: where its parts lie, and its resources.
#   offsets EXE          code, header time stamp, version resource, manifest
#   find EXE HEX         the offset of these bytes inside the signature
#   manifest EXE         the manifest, as it is
#   version EXE          the fixed file version, then the version strings
pe() {
  python3 - "$@" <<'EOF'
import struct, sys
cmd, path = sys.argv[1:3]
data = open(path, 'rb').read()
pe = struct.unpack_from('<I', data, 0x3c)[0]
count, opt_size = struct.unpack_from('<H', data, pe + 6)[0], struct.unpack_from('<H', data, pe + 20)[0]
opt = pe + 24
dirs = opt + (96 if struct.unpack_from('<H', data, opt)[0] == 0x10b else 112)
sections = []
for i in range(count):
    s = opt + opt_size + 40 * i
    vsize, va, rsize, raw = struct.unpack_from('<IIII', data, s + 8)
    sections.append((data[s:s + 8].rstrip(b'\0').decode(), va, max(vsize, rsize), raw))
def offset(rva):
    return next(raw + rva - va for _, va, size, raw in sections if va <= rva < va + size)
rsrc = offset(struct.unpack_from('<I', data, dirs + 8 * 2)[0])
def entries(at):
    named, ids = struct.unpack_from('<HH', data, rsrc + at + 12)
    return [struct.unpack_from('<II', data, rsrc + at + 16 + 8 * i) for i in range(named + ids)]
def resource(kind):  # the first resource of a type: its offset and size
    target = next(t for name, t in entries(0) if name == kind) & 0x7fffffff
    target = entries(target)[0][1] & 0x7fffffff  # first name
    target = entries(target)[0][1] & 0x7fffffff  # first language
    rva, size = struct.unpack_from('<II', data, rsrc + target)
    return offset(rva), size
RT_VERSION, RT_MANIFEST = 16, 24
if cmd == 'offsets':
    print('code', next(raw for name, _, _, raw in sections if name == '.text'))
    print('timestamp', pe + 8)
    print('version', resource(RT_VERSION)[0])
    print('manifest', resource(RT_MANIFEST)[0])
elif cmd == 'find':
    table = struct.unpack_from('<I', data, dirs + 8 * 4)[0]  # a file offset
    print(data.index(bytes.fromhex(sys.argv[3]), table))
elif cmd == 'manifest':
    at, size = resource(RT_MANIFEST)
    sys.stdout.buffer.write(data[at:at + size])
elif cmd == 'version':
    at, size = resource(RT_VERSION)
    def node(at):  # one VS_VERSIONINFO node: length, key, value, children
        length, value_length, text = struct.unpack_from('<HHH', data, at)
        end = data.index(b'\0\0', at + 6)
        end += (end - at) % 2  # the terminator of UTF-16 text lies on an even offset
        key = data[at + 6:end].decode('utf-16-le')
        value = (end + 2 + 3) & ~3
        size = value_length * 2 if text else value_length
        children, child = [], (value + size + 3) & ~3
        while child < at + length:
            children.append(node(child))
            child = (child + children[-1][0] + 3) & ~3
        return length, key, data[value:value + size], text, children
    _, _, fixed, _, children = node(at)
    ms, ls = struct.unpack_from('<II', fixed, 8)
    print('fixed %d.%d.%d.%d' % (ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff))
    def strings(n):
        _, key, value, text, kids = n
        if text and not kids:
            print('%s=%s' % (key, value.decode('utf-16-le').rstrip('\0')))
        for k in kids:
            strings(k)
    for c in children:
        strings(c)
EOF
}

# openssl and osslsigncode as package.sh calls them, each command line kept.
mkdir -p "$work/bin"
for tool in openssl osslsigncode; do
  real=$(command -v "$tool")
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/command-lines"\nexec "%s" "$@"\n' "$work" "$real" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
: >"$work/command-lines"

# Runs package.sh from a folder, with the keys in the environment, into a
# release folder of its own; its output into <release>.log.
package() {  # release-folder working-folder [NAME=value...]
  local release=$1 folder=$2
  shift 2
  (cd "$folder" && env PATH="$work/bin:$PATH" TILVARO_DIST="$release" "$@" "$repo/scripts/package.sh") \
    >"$release.log" 2>&1
}

note "making throw-away keys in $work"
for kind in good expired not-for-code legacy; do
  scripts/make-test-key.sh "$work/$kind" "$kind"
done
# A file with the certificate alone, and one with the key alone.
openssl pkcs12 -export -nokeys -in "$work/good/cert.pem" -passout "file:$work/good/password" \
  -out "$work/certificate-only.pfx"
: >"$work/empty-password"
# The legacy key's password without a line end, as an editor may save it.
printf '%s' "$(cat "$work/legacy/password")" >"$work/legacy/password"

note "the unsigned release"
package "$work/unsigned" "$repo" || { cat "$work/unsigned.log" >&2; fail "the unsigned release was not made"; exit 1; }
version=$(sed -n 's/^#define TILVARO_VERSION_TEXT "\(.*\)"$/\1/p' build/win32/generated/TilvaroVersion.h)
resource_version=$(sed -n 's/^#define TILVARO_VERSION_RESOURCE_TEXT "\(.*\)"$/\1/p' build/win32/generated/TilvaroVersion.h)
zip_name=Tilvaro-$version-win32.zip
unzip -q -d "$work/unsigned/unpacked" "$work/unsigned/$zip_name" Tilvaro.exe
unsigned_exe=$work/unsigned/unpacked/Tilvaro.exe
grep -q '^signed:' "$work/unsigned/BUILDINFO" && fail "the unsigned release's BUILDINFO says it is signed"

# Keys that cannot be used: what is set, and what the one line must say.
# name | SIGN_PFX | SIGN_PASSWORD_FILE | SIGN_TIMESTAMP_URL | the line
refusals=(
  "the key without a password file|$work/good/key.pfx|||needs both SIGN_PFX and SIGN_PASSWORD_FILE"
  "a password file without the key||$work/good/password||needs both SIGN_PFX and SIGN_PASSWORD_FILE"
  "a time-stamp server without a key|||http://127.0.0.1:9/|SIGN_TIMESTAMP_URL is set but no key"
  "a key file that is not there|$work/none.pfx|$work/good/password||cannot read the key file"
  "a password file that is not there|$work/good/key.pfx|$work/none||cannot read the password file"
  "an empty password file|$work/good/key.pfx|$work/empty-password||is empty"
  "the wrong password|$work/good/key.pfx|$work/expired/password||wrong password, or not a PKCS#12 file"
  "a certificate in PEM, not PKCS#12|$work/good/cert.pem|$work/good/password||wrong password, or not a PKCS#12 file"
  "a PKCS#12 file without a key|$work/certificate-only.pfx|$work/good/password||holds no private key"
  "an expired certificate|$work/expired/key.pfx|$work/expired/password||is not valid now"
  "a certificate not for code signing|$work/not-for-code/key.pfx|$work/not-for-code/password||is not one for code signing"
)
n=0
for row in "${refusals[@]}"; do
  IFS='|' read -r what key password url said <<<"$row"
  n=$((n + 1))
  release=$work/refused-$n
  if package "$release" "$repo" SIGN_PFX="$key" SIGN_PASSWORD_FILE="$password" SIGN_TIMESTAMP_URL="$url"; then
    fail "$what: package.sh went on"
  elif ! grep -q "^package.sh: .*$said" "$release.log"; then
    fail "$what: package.sh did not say \"$said\":"$'\n'"$(cat "$release.log")"
  fi
  if [ -n "$(ls -A "$release" 2>/dev/null)" ]; then
    fail "$what: package.sh left a release behind: $(ls "$release")"
  fi
done
note "$n keys that cannot be used were refused"

# A time-stamp server on this machine (RFC 3161, answered by openssl ts)
# with a certificate of its own.
tsa=$work/tsa
mkdir -p "$tsa"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tsa/key.pem" -out "$tsa/cert.pem" -days 2 \
  -subj "/CN=Tilvaro Test Time Stamps" -addext "extendedKeyUsage=critical,timeStamping" \
  -addext "keyUsage=critical,digitalSignature" 2>/dev/null
echo 01 >"$tsa/serial"
cat >"$tsa/tsa.cnf" <<EOF
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $tsa/serial
signer_cert = $tsa/cert.pem
signer_key = $tsa/key.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256
ess_cert_id_alg = sha256
EOF
python3 - "$tsa" >"$tsa/server.log" 2>&1 <<'EOF' &
import http.server, os, subprocess, sys
tsa = sys.argv[1]
class Stamps(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers['Content-Length']))
        answer = subprocess.run(['openssl', 'ts', '-reply', '-config', tsa + '/tsa.cnf', '-queryfile',
                                 '/dev/stdin', '-out', '/dev/stdout'], input=query, capture_output=True)
        if answer.returncode != 0:
            sys.stderr.write(answer.stderr.decode())
        self.send_response(200 if answer.returncode == 0 else 500)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(answer.stdout)))
        self.end_headers()
        self.wfile.write(answer.stdout)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Stamps)
with open(tsa + '/port.new', 'w') as f:
    f.write(str(server.server_port))
os.rename(tsa + '/port.new', tsa + '/port')
server.serve_forever()
EOF
tsa_pid=$!
for _ in $(seq 100); do
  [ -s "$tsa/port" ] && break
  kill -0 "$tsa_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$tsa/port" ] || { cat "$tsa/server.log" >&2; fail "the time-stamp server did not start"; exit 1; }
tsa_url=http://127.0.0.1:$(cat "$tsa/port")/

# Good keys: the key folder, where package.sh starts, the files as named
# from there, the time-stamp server.
# name | key | working folder | SIGN_PFX | SIGN_PASSWORD_FILE | SIGN_TIMESTAMP_URL
signings=(
  "a key named from its own folder|good|$work/good|key.pfx|password|"
  "a key encrypted with RC2, its password without a line end|legacy|$repo|$work/legacy/key.pfx|$work/legacy/password|"
  "a key and a time-stamp server|good|$repo|$work/good/key.pfx|$work/good/password|$tsa_url"
)
n=0
shown=
for row in "${signings[@]}"; do
  IFS='|' read -r what kind folder key password url <<<"$row"
  n=$((n + 1))
  release=$work/signed-$n
  note "signing: $what"
  if ! package "$release" "$folder" SIGN_PFX="$key" SIGN_PASSWORD_FILE="$password" SIGN_TIMESTAMP_URL="$url" \
    no_proxy=127.0.0.1; then
    fail "$what: package.sh failed:"$'\n'"$(cat "$release.log")"
    continue
  fi
  unzip -q -d "$release/unpacked" "$release/$zip_name" Tilvaro.exe
  exe=$release/unpacked/Tilvaro.exe
  cp "$release/SHA256SUMS" "$release/$zip_name" "$release/unpacked/"
  (cd "$release/unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "$what: SHA256SUMS does not match the release"

  trust=(-CAfile "$work/$kind/cert.pem")
  [ -z "$url" ] || trust+=(-TSA-CAfile "$tsa/cert.pem")
  if ! osslsigncode verify "${trust[@]}" -in "$exe" >"$release/verify.txt" 2>&1; then
    fail "$what: the signed program does not verify:"$'\n'"$(cat "$release/verify.txt")"
    continue
  fi
  [ -n "$shown" ] || { shown=1; note "osslsigncode verify of the release signed with $what:"; cat "$release/verify.txt"; }
  for expected in 'Message digest algorithm *: SHA256' 'Text description: Tilvaro$' \
    'URL description: http://www.movarin.example$' 'Signature verification: ok'; do
    grep -q "$expected" "$release/verify.txt" || fail "$what: osslsigncode verify did not say: $expected"
  done
  if [ -n "$url" ]; then
    grep -q 'Timestamp Server Signature verification: ok' "$release/verify.txt" ||
      fail "$what: the time stamp was not verified"
  else
    grep -q 'Timestamp is not available' "$release/verify.txt" || fail "$what: a time stamp that nobody asked for"
  fi

  subject=$(openssl x509 -in "$work/$kind/cert.pem" -noout -subject -nameopt RFC2253,-esc_msb)
  fingerprint=$(openssl x509 -in "$work/$kind/cert.pem" -noout -fingerprint -sha256 | cut -d= -f2 | tr -d :)
  for expected in "  certificate: ${subject#subject=}" "  certificate SHA-256 fingerprint: $fingerprint" \
    "  time stamp: ${url:-none}" "  Tilvaro.exe without its signature: $(sha256sum <"$unsigned_exe" | cut -d' ' -f1)"; do
    grep -qxF "$expected" "$release/BUILDINFO" || fail "$what: BUILDINFO lacks the line: $expected"
  done
  # BUILDINFO is the unsigned release's, then the signature's lines.
  unsigned_size=$(stat -c %s "$work/unsigned/BUILDINFO")
  head -c "$unsigned_size" "$release/BUILDINFO" | cmp -s - "$work/unsigned/BUILDINFO" &&
    tail -c +"$((unsigned_size + 1))" "$release/BUILDINFO" | head -n1 | grep -q '^signed: Authenticode, SHA-256, by osslsigncode ' ||
    fail "$what: BUILDINFO is not the unsigned release's followed by the signature's lines"
  cmp -s "$release/$zip_name" "$work/unsigned/$zip_name" && fail "$what: the zip holds the unsigned program"
done
note "$n releases signed and verified"

# One byte changed, in each part that the signature covers.
signed_exe=$work/signed-1/unpacked/Tilvaro.exe
if [ -f "$signed_exe" ]; then
  declare -A places=()
  while read -r part at; do places[$part]=$at; done < <(pe offsets "$signed_exe")
  digest=$(sed -n 's/^Current message digest *: *\([0-9A-F]*\).*/\1/p' "$work/signed-1/verify.txt")
  places[digest]=$(pe find "$signed_exe" "$digest")
  # part | what it is
  changes=(
    "code|a byte of the program's code"
    "timestamp|the linker's time stamp in the header"
    "version|a byte of the version resource"
    "manifest|a byte of the manifest"
    "digest|the program's digest recorded in the signature"
  )
  for row in "${changes[@]}"; do
    IFS='|' read -r part what <<<"$row"
    changed=$work/changed-$part.exe
    cp "$signed_exe" "$changed"
    python3 -c 'import sys; f = open(sys.argv[1], "r+b"); f.seek(int(sys.argv[2])); b = f.read(1); f.seek(int(sys.argv[2])); f.write(bytes([b[0] ^ 0xff]))' \
      "$changed" "${places[$part]}"
    cmp -s "$changed" "$signed_exe" && { fail "$what: the byte was not changed"; continue; }
    if osslsigncode verify -CAfile "$work/good/cert.pem" -in "$changed" >"$changed.txt" 2>&1; then
      fail "$what, changed at 0x$(printf %x "${places[$part]}"): the program still verifies"
    fi
  done
  note "${#changes[@]} programs with one byte changed failed to verify"

  # The resources Windows reads before the program runs.
  pe manifest "$signed_exe" >"$work/manifest.xml"
  cmp -s "$work/manifest.xml" build/win32/generated/Tilvaro.manifest ||
    fail "the signed program's manifest is not the one the build made"
  grep -q 'requestedExecutionLevel level="highestAvailable"' "$work/manifest.xml" ||
    fail "the signed program's manifest asks for other rights"
  pe version "$signed_exe" >"$work/version.txt"
  for expected in "fixed $resource_version" "FileVersion=$resource_version" "ProductVersion=$resource_version" \
    "ProductName=Tilvaro" "OriginalFilename=Tilvaro.exe"; do
    grep -qxF "$expected" "$work/version.txt" ||
      fail "the signed program's version resource lacks $expected:"$'\n'"$(cat "$work/version.txt")"
  done
  pe version "$unsigned_exe" | cmp -s - "$work/version.txt" ||
    fail "the version resources of the signed and the unsigned program differ"
fi

# The signed and the unsigned program on a seeded system, under the Wine
# that runs the 32-bit program.
if [ -f "$signed_exe" ]; then
  source scripts/wine-env.sh
  mkdir -p "$work/wine"
  touch "$work/wine/wine-wow64"
  wine_env "$work/wine/prefix"
  wine_for_build "$work/wine"
  note "making a WoW64 Wine prefix"
  wine_up=1
  prepare_prefix no
  start_wineserver
  source tests/e2e/traces.sh
  seed_all
  app=$WINEPREFIX/drive_c/Tilvaro
  for which in unsigned signed; do
    rm -rf "$app"
    mkdir -p "$app"
    if [ $which = signed ]; then cp "$signed_exe" "$app/"; else cp "$unsigned_exe" "$app/"; fi
    status=0
    "$WINE64" 'C:\Tilvaro\Tilvaro.exe' /scan >"$work/$which.raw" 2>/dev/null || status=$?
    echo "exit code $status" >"$work/$which.report"
    # The report's first line names the time of the scan.
    iconv -f CP850 -t UTF-8 "$work/$which.raw" | tr -d '\r' | sed '1s/^Untersuchung vom .*/Untersuchung vom …/' \
      >>"$work/$which.report"
  done
  grep -qxF 'exit code 1' "$work/unsigned.report" && grep -qF '[1] Die DLL CD_CLINT.DLL wurde entdeckt.' \
    "$work/unsigned.report" || fail "the unsigned program did not report the seeded traces:"$'\n'"$(cat "$work/unsigned.report")"
  diff -u "$work/unsigned.report" "$work/signed.report" >&2 ||
    fail "the signed program's /scan differs from the unsigned program's"
  note "under Wine the signed program printed the unsigned program's report ($(wc -l <"$work/signed.report") lines)"
fi

# Every password stayed in its file.
passwords=$work/passwords
for kind in good expired not-for-code legacy; do printf '%s\n' "$(cat "$work/$kind/password")"; done >"$passwords"
if grep -F -f "$passwords" "$work/command-lines" "$work"/*.log >&2; then
  fail "a password stood on a command line or in package.sh's output"
fi
grep -q -- '-readpass' "$work/command-lines" || fail "osslsigncode was never called with -readpass"

if [ "$failures" -gt 0 ]; then
  echo "check-signing: $failures check(s) failed" >&2
  exit 1
fi
note "all checks passed"
