#!/usr/bin/env bash
# A month's send through a primary and a synchronous standby while the primary dies: the
# Receita holds the first answer, the primary stops hard, reinf-cli says the server is away,
# the standby is promoted, and the same reinf-cli reconnects through its multi-host string and
# completes the month ("EV"). Every receipt the Receita gave is recorded once, on the row of the
# event Id it was given for, and no event Id reached the Receita with two contents.
#   failover_send.sh REINF_CLI RECEITA_SIM
REINF_CLI=$1
RECEITA_SIM=$2
. "$(dirname "$0")/common.sh"
. "$ROOT/scripts/receita-sim-lib.sh"
HA="$ROOT/scripts/pg-ha.sh"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
SCHEMAS="$(cd "${ORVIX_REINF_SCHEMAS:-$(dirname "$REINF_CLI")/Lib/Schemas/Reinf}" && pwd)"
"$ROOT/scripts/make-test-certs.sh" "$CERTS" >/dev/null
SIM_PID=
trap '[ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null; "$HA" destroy; rm -rf "$WORK"' EXIT

"$HA" start
eval "$("$HA" env)"
DB="${ORVIX_HA_CONNINFO/dbname=postgres/dbname=orvix_erp}"
q() { psql -X -q -tA -v ON_ERROR_STOP=1 -d "$DB" -c "$1"; }
demo_database "$ORVIX_HA_CONNINFO" "$DB"
sim_start "$RECEITA_SIM" "$WORK/sim"
sim_configure "$DB"

cli() { "$REINF_CLI" --conninfo "$DB" "$@"; }
cli assess 1 >/dev/null
cli close 1 >/dev/null
sim_ctl POST faults "storedtimeout:5000@recepcao*1" >/dev/null
ORVIX_ESPERA_BANCO=120 cli send 1 >"$WORK/send.out" 2>"$WORK/send.err" &
SEND=$!
held() { [ "$(q "select exists (select 1 from orvix_fis.reinf_evento where possivelmente_recebido)")" = t ]; }
wait_for "a batch held at the Receita" held || fail "the send did not start"

"$HA" stop-primary
wait_for "reinf-cli to say the server is away" grep -q "não responde" "$WORK/send.err" \
  || { cat "$WORK/send.err" >&2; fail "reinf-cli did not say the server is away"; }
"$HA" promote
rc=0
wait "$SEND" || rc=$?
cat "$WORK/send.err" >&2
[ "$rc" = 0 ] || { cat "$WORK/send.out" >&2; fail "the send did not complete after the failover (exit $rc)"; }
grep -q "reconectado" "$WORK/send.err" || fail "reinf-cli did not say it reconnected"
[ "$(q "select inet_server_port()")" = "$ORVIX_HA_STANDBY_PORT" ] || fail "not on the promoted standby"
[ "$(q "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1")" = EV ] \
  || fail "the month is not Enviado: $(cli status 1)"
left=$(q "select string_agg(tipo_evento || ' ' || situacao_rfb, '; ') from orvix_fis.reinf_evento
          where id_reinf_apuracao = 1 and (situacao_rfb <> 'A' or possivelmente_recebido)")
[ -z "$left" ] || fail "rows left undecided: $left"
sim_check_receipts "$DB" "$WORK/sim" || fail "the Receita's answers and the rows differ"
echo "ok: a send survives the failover"
