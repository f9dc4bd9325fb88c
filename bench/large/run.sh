#!/usr/bin/env bash
# A large company's month from Apurar to "Enviado" against the Receita simulator, with the
# designed waits (the module's default settings; the simulator keeps each batch in processing
# for its default 2 s) and batch mode (50 events per batch). One reinf-cli process per stage,
# as a workstation runs them: assess, close, check (builds, signs and validates every pending
# event without sending: what the send spends before posting), send, consult until nothing is
# in processing. Prints each stage's time and peak memory (max RSS), the simulator's, the total
# from assess to "EV" (check left out: the send builds and signs again), and checks that the
# month ended "EV" with every receipt recorded once.
#   bench/large/run.sh [ESTABLISHMENTS R2010_PROVIDERS R4020_PROVIDERS]     (SKIP_CHECK=1 leaves
#   out the check stage, which takes about as long as the send)
#     default 200 200 50: 40,000 R-2010 (establishment x provider) + 10,000 R-4020
#     (establishment x beneficiary), plus R-1000 and the closings R-2099, R-4099.
# Needs the private cluster and the templates (scripts/test.sh prepares them).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
. "$ROOT/scripts/receita-sim-lib.sh"
eval "$("$ROOT/scripts/pg.sh" env)"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
SCHEMAS="$(cd "${ORVIX_REINF_SCHEMAS:-$BUILD/bin/Lib/Schemas/Reinf}" && pwd)"
ESTABLISHMENTS=${1:-200}
R2010_PROVIDERS=${2:-200}
R4020_PROVIDERS=${3:-50}
MONTH=5000
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvix-bench-large.XXXXXX")
DB_NAME="orvix_bench_large_$$"
SIM_PID=
cleanup() {
  [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true
  psql -X -q -d postgres -c "drop database if exists \"$DB_NAME\" with (force)" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT
cmake --build "$BUILD" --target reinf-cli receita-sim >/dev/null
"$ROOT/scripts/make-test-certs.sh" "$CERTS" >/dev/null

psql -X -q -d postgres -c "create database \"$DB_NAME\" template orvix_tmpl_demo"
(cd "$ROOT/sql" && psql -X -q -tA -v ON_ERROR_STOP=1 -d "$DB_NAME" -v establishments="$ESTABLISHMENTS" \
   -v r2010_providers="$R2010_PROVIDERS" -v r4020_providers="$R4020_PROVIDERS" -v cert_dir="$WORK" \
   -v cert_password="$(cat "$CERTS/pfx-password")" -f "$ROOT/bench/large/month.sql") |
  grep '|' | issue_certificates "$WORK"

sim_start "$BUILD/bin/receita-sim" "$WORK/sim"
# The designed waits: the simulator processes each batch after 2 s, as it does by default, and
# the module keeps its default waits; only the address, CAs and schemas point at the simulator.
sim_ctl POST sync 0 >/dev/null
sim_ctl POST delay 2000 >/dev/null
psql -X -q -v ON_ERROR_STOP=1 -d "$DB_NAME" -c "update orvix_fis.reinf_configuracao set valor = case chave
   when 'url_base_receita' then '$SIM_URL' when 'ca_bundle' then '$CERTS/ca.crt'
   when 'pasta_schemas' then '$SCHEMAS' end
 where chave in ('url_base_receita', 'ca_bundle', 'pasta_schemas')"
waits=$(psql -X -tA -d "$DB_NAME" -c "select string_agg(chave || ' ' || valor, ', ' order by chave)
  from orvix_fis.reinf_configuracao where chave in ('espera_consulta_ms', 'espera_fechamento_ms',
  'consultas_por_lote', 'timeout_ms', 'tentativas', 'intervalo_tentativas_ms')")

# CPU seconds so far of the simulator, and of the database sessions that ended (the
# postmaster's children): each stage's share of the 2 cores.
POSTMASTER=$(head -n 1 "$(psql -X -tA -d "$DB_NAME" -c 'show data_directory')/postmaster.pid")
cpu_of() { awk '{printf "%.2f", ($14 + $15) / 100}' "/proc/$1/stat"; }
cpu_of_children() { awk '{printf "%.2f", ($16 + $17) / 100}' "/proc/$1/stat"; }

sessions_ended() {
  [ "$(psql -X -tA -d "$DB_NAME" -c "select count(*) from pg_stat_activity
         where datname = current_database() and pid <> pg_backend_pid()")" = 0 ]
}

# stage NAME ARGS...: one reinf-cli run; appends to $WORK/stages its seconds, max RSS (kB),
# exit code, and the CPU seconds of reinf-cli, its database session and the simulator.
stage() {
  local name=$1 start end rc=0 sim0 db0; shift
  sim0=$(cpu_of "$SIM_PID")
  db0=$(cpu_of_children "$POSTMASTER")
  start=$(date +%s.%N)
  /usr/bin/time -f '%M %U %S' -o "$WORK/rss" "$BUILD/bin/reinf-cli" --conninfo "dbname=$DB_NAME" "$@" \
    >"$WORK/$name.out" 2>&1 || rc=$?
  end=$(date +%s.%N)
  # the session's CPU counts once the postmaster has reaped its process
  wait_for "the session to end" sessions_ended
  read -r rss user sys < <(tail -n 1 "$WORK/rss")
  echo "$name $(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.1f", e - s}') $rss $rc" \
    "$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.1f", u + s}')" \
    "$(awk -v a="$db0" -v b="$(cpu_of_children "$POSTMASTER")" 'BEGIN {printf "%.1f", b - a}')" \
    "$(awk -v a="$sim0" -v b="$(cpu_of "$SIM_PID")" 'BEGIN {printf "%.1f", b - a}')" >>"$WORK/stages"
  return "$rc"
}
fail() { echo "bench/large: $*" >&2; tail -n 20 "$WORK"/*.out >&2; exit 1; }

stage assess assess "$MONTH" || fail "assess failed"
stage close close "$MONTH" || fail "close failed"
events=$(psql -X -tA -d "$DB_NAME" -c "select string_agg(n || ' ' || tipo_evento, ', ' order by tipo_evento)
  from (select tipo_evento, count(*) n from orvix_fis.reinf_evento where id_reinf_apuracao = $MONTH
        group by tipo_evento) t")
[ "${SKIP_CHECK:-0}" = 1 ] || stage check check "$MONTH" || fail "check found problems"
# A send ends with closings in processing (5) or waiting to be sent (6): consult, send again.
rc=0
stage send send "$MONTH" --lote 50 || rc=$?
for _ in $(seq 1 600); do
  case "$rc" in
  0) break ;;
  5) rc=0; stage consult consult "$MONTH" || rc=$? ;;
  6) rc=0; stage send send "$MONTH" --lote 50 || rc=$? ;;
  *) fail "a stage ended with $rc" ;;
  esac
done

situation=$(psql -X -tA -d "$DB_NAME" -c "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = $MONTH")
undecided=$(psql -X -tA -d "$DB_NAME" -c "select count(*) from orvix_fis.reinf_evento
  where id_reinf_apuracao = $MONTH and (situacao_rfb <> 'A' or possivelmente_recebido)")
receipts=ok
sim_check_receipts "dbname=$DB_NAME" "$WORK/sim" 2>"$WORK/receipts.err" || receipts="DIFFER"
sim_rss=$(awk '/^VmHWM/ {print $2}' "/proc/$SIM_PID/status")

echo "month: $ESTABLISHMENTS establishments; events: $events"
echo "waits: $waits; simulator processing delay 2000 ms; batches of 50"
printf '%-10s %5s %9s %11s %13s %13s %13s\n' stage runs seconds "max RSS MB" "reinf-cli CPU" \
  "database CPU" "simulator CPU"
for name in assess close check send consult; do
  awk -v n="$name" '$1 == n {runs++; s += $2; if ($3 > m) m = $3; c += $5; d += $6; r += $7}
    END {if (runs) printf "%-10s %5d %9.1f %11d %13.1f %13.1f %13.1f\n", n, runs, s, m / 1024, c, d, r}' \
    "$WORK/stages"
done
awk '$1 != "check" {s += $2; if ($3 > m) m = $3; c += $5; d += $6; r += $7}
  END {printf "total assess to EV (check left out): %.1f s, peak reinf-cli RSS %d MB, CPU s: reinf-cli %.1f, database %.1f, simulator %.1f\n", s, m / 1024, c, d, r}' "$WORK/stages"
echo "receita-sim peak RSS: $((sim_rss / 1024)) MB"
echo "end: situation $situation, $undecided rows not accepted, receipts $receipts"
[ "$situation" = EV ] && [ "$undecided" = 0 ] && [ "$receipts" = ok ] || { cat "$WORK/receipts.err" >&2; exit 1; }
