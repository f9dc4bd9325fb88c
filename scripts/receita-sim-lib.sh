# Shared helpers of the scripts that run months end to end against the Receita simulator (sourced,
# not run): the deployment failover test and the workstations and large-month benchmarks.
# Expects CERTS (the folder of scripts/make-test-certs.sh) and SCHEMAS (the official XSD folder).

# wait_for WHAT COMMAND...: runs COMMAND until it succeeds, at most WAIT_FOR_S seconds (60).
wait_for() {
  local what=$1 deadline=$((SECONDS + ${WAIT_FOR_S:-60})); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { echo "timed out waiting for $what" >&2; return 1; }
    sleep 0.1
  done
}

# sim_start RECEITA_SIM STATE_DIR: starts the simulator on a free port with batches processed
# at once; sets SIM_PID and SIM_URL.
sim_start() {
  mkdir -p "$2"
  "$1" --listen 127.0.0.1:0 --ca "$CERTS/ca.crt" --cert "$CERTS/server.crt" \
    --key "$CERTS/server.key" --state "$2" --schemas "$SCHEMAS" --delay 0 >"$2.out" 2>&1 &
  SIM_PID=$!
  wait_for "the simulator to listen" grep -q listening "$2.out"
  SIM_URL=$(sed -n 's/.*listening on \(https:[^ ]*\).*/\1/p' "$2.out")
  sim_ctl POST sync 1 >/dev/null
}

# sim_ctl METHOD PATH [BODY]: the simulator's control interface.
sim_ctl() {
  curl -sS --fail --cacert "$CERTS/ca.crt" --cert-type P12 \
    --cert "$CERTS/client.pfx:$(cat "$CERTS/pfx-password")" -X "$1" --data-binary "${3:-}" \
    "$SIM_URL/_control/$2"
}

# sim_configure CONNINFO: points the module's settings at the simulator, every wait at zero.
sim_configure() {
  psql -X -q -v ON_ERROR_STOP=1 -d "$1" -c "update orvix_fis.reinf_configuracao set valor = case chave
     when 'url_base_receita' then '$SIM_URL' when 'ca_bundle' then '$CERTS/ca.crt'
     when 'pasta_schemas' then '$SCHEMAS' when 'timeout_ms' then '30000' else '0' end
   where chave in ('url_base_receita', 'ca_bundle', 'pasta_schemas', 'timeout_ms',
                   'espera_consulta_ms', 'espera_fechamento_ms', 'intervalo_tentativas_ms')"
}

# sim_check_receipts CONNINFO STATE_DIR: every active receipt the simulator gave is recorded
# once, on the row of the event Id it was given for, and no event Id reached it with two
# contents. Prints what differs and fails.
sim_check_receipts() {
  local receipts recorded twice
  receipts=$(sim_ctl GET state | jq -r '.receipts[] | select(.status == 1) | "\(.eventId) \(.receipt)"' | sort)
  recorded=$(psql -X -tA -v ON_ERROR_STOP=1 -d "$1" -c "select id_evento_envio || ' ' || numero_recibo
     from orvix_fis.reinf_evento where numero_recibo is not null" | sort)
  if [ -z "$receipts" ] || [ "$recorded" != "$receipts" ]; then
    echo "receipts of the Receita and recorded rows differ:" >&2
    diff <(echo "$receipts") <(echo "$recorded") >&2
    return 1
  fi
  twice=$(python3 - "$2/batches" <<'PY'
import pathlib, re, sys
seen = {}
for request in pathlib.Path(sys.argv[1]).glob("*/request.xml"):
    for event_id, body in re.findall(r'<evento Id="([^"]+)">([\s\S]*?)</evento>', request.read_text()):
        seen.setdefault(event_id, set()).add(body)
print(" ".join(sorted(i for i, bodies in seen.items() if len(bodies) > 1)))
PY
)
  [ -z "$twice" ] || { echo "event Ids received with other content: $twice" >&2; return 1; }
}

# issue_certificates DIR, lines CODE|CNPJ on stdin: an e-CNPJ per company, signed by the test CA,
# as DIR/ws-CODE.pfx (made once per DIR).
issue_certificates() {
  local dir=$1 pass code cnpj
  pass=$(cat "$CERTS/pfx-password")
  mkdir -p "$dir/ca"
  : >"$dir/ca/index.txt"
  echo 5000 >"$dir/ca/serial"
  cat >"$dir/ca/ca.cnf" <<CNF
[ ca ]
default_ca = testca
[ testca ]
dir = $dir/ca
database = $dir/ca/index.txt
new_certs_dir = $dir/ca
serial = $dir/ca/serial
default_md = sha256
policy = anything
unique_subject = no
[ anything ]
commonName = supplied
[ ecnpj ]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment
extendedKeyUsage = clientAuth,emailProtection
subjectAltName = otherName:2.16.76.1.3.3;PRINTABLESTRING:\${ENV::CNPJ_SAN}
CNF
  while IFS='|' read -r code cnpj; do
    [ -f "$dir/ws-$code.pfx" ] && continue
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/ca/$code.key" -out "$dir/ca/$code.csr" \
      -subj "/C=BR/O=ICP-Brasil Teste/CN=EMPRESA DA BANCADA:$cnpj" 2>/dev/null
    CNPJ_SAN="$cnpj" openssl ca -batch -config "$dir/ca/ca.cnf" -cert "$CERTS/ca.crt" \
      -keyfile "$CERTS/ca.key" -extensions ecnpj -days 30 -notext -in "$dir/ca/$code.csr" \
      -out "$dir/ca/$code.crt" 2>/dev/null
    openssl pkcs12 -export -inkey "$dir/ca/$code.key" -in "$dir/ca/$code.crt" \
      -certfile "$CERTS/ca.crt" -passout "pass:$pass" -out "$dir/ws-$code.pfx"
  done
}
