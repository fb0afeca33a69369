#!/usr/bin/env bash
# Makes a throw-away code-signing key for trying scripts/package.sh's
# signing: a self-signed certificate and its key, valid for two days, in
# <folder>/key.pfx (PKCS#12), its password in <folder>/password and the
# certificate alone in <folder>/cert.pem, to verify against:
#   SIGN_PFX=<folder>/key.pfx SIGN_PASSWORD_FILE=<folder>/password scripts/package.sh
#   osslsigncode verify -CAfile <folder>/cert.pem -in Tilvaro.exe
# Nobody else trusts it; it proves nothing outside the test.
#   <kind>  good (default); expired, a certificate whose time is over;
#           not-for-code, one without the code-signing usage; legacy, a
#           PKCS#12 file encrypted with RC2 as older Windows exports it
#   TILVARO_TEST_SUBJECT  the certificate's subject (default below)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <folder> [good|expired|not-for-code|legacy]" >&2; exit 2; }
dir=$1 kind=${2:-good}
subject=${TILVARO_TEST_SUBJECT:-/C=DE/L=München/O=Tilvaro Prüfschlüssel/CN=Tilvaro Testsignatur}
usage=codeSigning days=2 export=()
case $kind in
  good) ;;
  expired) days=-1 ;;
  not-for-code) usage=serverAuth ;;
  legacy) export=(-legacy) ;;
  *) echo "make-test-key: unknown kind $kind" >&2; exit 2 ;;
esac

mkdir -p "$dir"
(
  umask 077
  openssl rand -hex 16 >"$dir/password"
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$dir/key.pem" 2>/dev/null
)
# A request signed by its own key, so that the validity may also lie in the
# past.
openssl req -new -utf8 -key "$dir/key.pem" -subj "$subject" -out "$dir/request.csr"
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' \
  "$usage" >"$dir/extensions.cnf"
openssl x509 -req -in "$dir/request.csr" -key "$dir/key.pem" -days "$days" \
  -extfile "$dir/extensions.cnf" -out "$dir/cert.pem" 2>/dev/null
openssl pkcs12 -export "${export[@]}" -inkey "$dir/key.pem" -in "$dir/cert.pem" \
  -passout "file:$dir/password" -out "$dir/key.pfx"
rm -f "$dir/key.pem" "$dir/request.csr" "$dir/extensions.cnf"
