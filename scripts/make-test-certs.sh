#!/usr/bin/env bash
# Generates throw-away test certificates with OpenSSL (nothing here is ever committed):
#   ca.crt/ca.key           test root CA (stands in for ICP-Brasil)
#   client.pfx              e-CNPJ-like A1 certificate of the demo company, CNPJ in the
#                           subject alternative name (ICP-Brasil otherName 2.16.76.1.3.3)
#   client-expired.pfx      same holder, validity already over
#   other-client.pfx        e-CNPJ of another company (signer vs. contributor checks)
#   server.crt/server.key   TLS server certificate for 127.0.0.1 / localhost
#   pfx-password            password of the .pfx files (random per generation)
# usage: make-test-certs.sh [OUT_DIR] [CNPJ]   (defaults: .run/certs, 11222333000181)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/.run/certs}"
CNPJ="${2:-11222333000181}"
OTHER_CNPJ="44555666000181"
mkdir -p "$OUT"
cd "$OUT"
[ -f client.pfx ] && [ -f server.crt ] && [ -f client-expired.pfx ] && exit 0

openssl rand -hex 12 > pfx-password
chmod 600 pfx-password
PASS="$(cat pfx-password)"

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 3650 -sha256 \
  -subj "/C=BR/O=ICP-Brasil Teste/OU=Orvix Testes/CN=AC Orvix Teste" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

cat > ca.cnf <<CNF
[ ca ]
default_ca = testca
[ testca ]
dir = .
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = anything
copy_extensions = none
unique_subject = no
[ anything ]
countryName = optional
organizationName = optional
organizationalUnitName = optional
commonName = supplied
[ ecnpj ]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth,emailProtection
subjectAltName = otherName:2.16.76.1.3.3;PRINTABLESTRING:\${ENV::CNPJ_SAN}
[ server ]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
CNF
: > index.txt
echo 1000 > serial

# issue NAME CN EXT CNPJ [STARTDATE ENDDATE]
issue() {
  local name=$1 cn=$2 ext=$3 cnpj=$4 start=${5:-} end=${6:-}
  openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" \
    -subj "/C=BR/O=ICP-Brasil Teste/OU=Certificado PJ A1/CN=$cn" 2>/dev/null
  local dates=(-days 825)
  [ -n "$start" ] && dates=(-startdate "$start" -enddate "$end")
  CNPJ_SAN="$cnpj" openssl ca -batch -config ca.cnf -cert ca.crt -keyfile ca.key -extensions "$ext" \
    "${dates[@]}" -notext -in "$name.csr" -out "$name.crt" 2>/dev/null
  rm -f "$name.csr"
}

issue client "ORVIX DEMO INDUSTRIA LTDA:$CNPJ" ecnpj "$CNPJ"
issue client-expired "ORVIX DEMO INDUSTRIA LTDA:$CNPJ" ecnpj "$CNPJ" 20200101000000Z 20210101000000Z
issue other-client "EMPRESA ASSOCIADA DEMO LTDA:$OTHER_CNPJ" ecnpj "$OTHER_CNPJ"
issue server "localhost" server "$CNPJ"

for n in client client-expired other-client; do
  openssl pkcs12 -export -inkey "$n.key" -in "$n.crt" -certfile ca.crt -name "$n" \
    -passout "pass:$PASS" -out "$n.pfx"
  rm -f "$n.key"
done
chmod 600 server.key ca.key
rm -f ./*.pem index.txt* serial* ca.cnf
