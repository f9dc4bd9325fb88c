#!/usr/bin/env bash
# A workstation loses power in the middle of a send. The workstation runs in a network
# namespace of its own, joined to the server by a virtual cable: reinf-cli there holds the
# month while the Receita holds its answer; then the process is frozen and the cable pulled, so
# nothing of it answers any more. The server's keepalives on the month's session find the peer
# gone and end the session, and the month with it, within about two minutes (not the system's
# two hours); meanwhile another workstation is told who holds it. The workstation then comes
# back and completes the month: every receipt recorded once, nothing received twice.
# Needs root (network namespaces); skipped (exit 77) where they cannot be made.
#   power_loss.sh REINF_CLI RECEITA_SIM
REINF_CLI=$1
RECEITA_SIM=$2
. "$(dirname "$0")/common.sh"
. "$ROOT/scripts/pg-lib.sh"
. "$ROOT/scripts/receita-sim-lib.sh"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
SCHEMAS="$(cd "${ORVIX_REINF_SCHEMAS:-$(dirname "$REINF_CLI")/Lib/Schemas/Reinf}" && pwd)"

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "network namespaces need root"
NS="orvix-pl-$$"
HOST_IF="opl$$h"
WS_IF="opl$$w"
NET="10.213.$(($$ % 250))"
SERVER_IP="$NET.1"
WS_IP="$NET.2"
DATA="$ORVIX_PG_DIR/data"
SIM_PID=
CLI_PID=
cleanup() {
  [ -z "$CLI_PID" ] || kill -9 "$CLI_PID" 2>/dev/null || true
  [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true
  ! pg_running "$DATA" || as_server "$PGBIN/pg_ctl" -D "$DATA" -m immediate -w stop >/dev/null
  ip link del "$HOST_IF" 2>/dev/null || true
  ip netns del "$NS" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
in_ws() { ip netns exec "$NS" "$@"; }
ip netns add "$NS" 2>/dev/null || skip "cannot create a network namespace here"
ip link add "$HOST_IF" type veth peer name "$WS_IF" 2>/dev/null || skip "cannot create a virtual cable here"
ip link set "$WS_IF" netns "$NS"
ip addr add "$SERVER_IP/30" dev "$HOST_IF"
ip link set "$HOST_IF" up
in_ws ip addr add "$WS_IP/30" dev "$WS_IF"
in_ws ip link set "$WS_IF" up
in_ws ip link set lo up

# The server: trust on this test's own cluster, reachable from the workstation's cable.
"$ROOT/scripts/make-test-certs.sh" "$CERTS" >/dev/null
need_pg15
make_dir "$ORVIX_PG_DIR"
PORT=$(free_port $((58432 + RANDOM % 200)))
as_server "$PGBIN/initdb" -D "$DATA" -U postgres --auth-local=trust --auth-host=trust -E UTF8 \
  --locale=C.UTF-8 >"$WORK/initdb.log" 2>&1 || { cat "$WORK/initdb.log" >&2; fail "initdb"; }
server_write "$DATA/pg_hba.conf" <<HBA
local  all  all                 trust
host   all  all  127.0.0.1/32   trust
host   all  all  $WS_IP/32      trust
HBA
as_server "$PGBIN/pg_ctl" -D "$DATA" -w -t 60 -l "$DATA.log" \
  -o "-c listen_addresses=127.0.0.1,$SERVER_IP -p $PORT -k $ORVIX_PG_DIR -c fsync=off" start >/dev/null \
  || { as_server tail -20 "$DATA.log" >&2; fail "the server did not start"; }
DB="host=127.0.0.1 port=$PORT user=postgres dbname=orvix_erp"
WS_DB="host=$SERVER_IP port=$PORT user=postgres dbname=orvix_erp"
q() { psql -X -q -tA -v ON_ERROR_STOP=1 -d "$DB" -c "$1"; }
demo_database "${DB/orvix_erp/postgres}" "$DB"

# The Receita, as the workstation sees it (its own 127.0.0.1); its control goes there too.
printf '#!/bin/sh\nexec ip netns exec %s %s "$@"\n' "$NS" "$RECEITA_SIM" >"$WORK/sim-in-ws"
chmod +x "$WORK/sim-in-ws"
curl() { in_ws curl "$@"; }
sim_start "$WORK/sim-in-ws" "$WORK/sim"
sim_configure "$DB"

ws_cli() { in_ws env ORVIX_WORKSTATION=caixa-7 "$REINF_CLI" --conninfo "$WS_DB" "$@"; }
ws_cli assess 1 >/dev/null
ws_cli close 1 >/dev/null
q "update orvix_fis.reinf_configuracao set valor = '600000' where chave = 'timeout_ms'"
sim_ctl POST faults "storedtimeout:600000@recepcao*1" >/dev/null
ws_cli send 1 >"$WORK/send.out" 2>&1 &
CLI_PID=$!
held() { [ "$(q "select exists (select 1 from orvix_fis.reinf_evento where possivelmente_recebido)")" = t ]; }
wait_for "a batch held at the Receita" held || fail "the send did not start"

month_held() { [ "$(q "select count(*) from pg_locks where locktype = 'advisory' and classid = 7305 and objid = 1")" = 1 ]; }
month_free() { ! month_held; }
month_held || fail "the sending workstation does not hold the month"
rc=0
out=$(ORVIX_WORKSTATION=caixa-8 "$REINF_CLI" --conninfo "$DB" send 1 2>&1) || rc=$?
[ "$rc" = 3 ] && [[ "$out" == *"em uso por "*" na estação caixa-7 desde "* ]] \
  || fail "another workstation was not told who holds the month (exit $rc): $out"

# Power off: the process stops running and its cable goes dead.
kill -STOP "$CLI_PID"
in_ws ip link set "$WS_IF" down
cut=$SECONDS
WAIT_FOR_S=170 wait_for "the server to let the month go" month_free \
  || fail "the month is still held $((SECONDS - cut)) s after the workstation lost power"
echo "the month was let go $((SECONDS - cut)) s after the workstation lost power"

# The workstation comes back: a new reinf-cli there completes the month.
kill -9 "$CLI_PID"
wait "$CLI_PID" 2>/dev/null || true
CLI_PID=
in_ws ip link set "$WS_IF" up
sim_ctl POST faults "" >/dev/null
q "update orvix_fis.reinf_configuracao set valor = '30000' where chave = 'timeout_ms'"
for _ in $(seq 1 20); do
  [ "$(q "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1")" = EV ] && break
  ws_cli send 1 >/dev/null 2>&1 || ws_cli consult 1 >/dev/null 2>&1 || true
done
[ "$(q "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1")" = EV ] \
  || fail "the month is not Enviado after the workstation came back: $(ws_cli status 1 2>&1)"
sim_check_receipts "$DB" "$WORK/sim" || fail "the Receita's answers and the rows differ"
echo "ok: a workstation that lost power let the month go, and completed it when it came back"
