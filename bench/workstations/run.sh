#!/usr/bin/env bash
# Many workstations on one PostgreSQL server. For each count N: a fresh copy of the demo
# database with N companies, one simulator, and N reinf-cli processes ("workstations"), each
# taking a month of its own company through assess, close, send and consult, while two more
# keep asking for the first workstation's month. Prints months per minute, the server's
# connections and locks at peak, and checks that every month ended "EV" (Enviado), no answer was
# lost or recorded twice, no event Id reached the Receita with two contents, the contenders
# were told who held the month, and no database failure (deadlock, serialization) reached a
# workstation. Every workstation is a reinf-cli process but the last one (from 2 up), which is a
# screen session: the assessment list and workspace, offscreen, clicked as an accountant would
# (bench/workstations/estacao_tela.cpp).
#   bench/workstations/run.sh [N...]      (default: 1 5 20; BUILD_DIR may be set)
# Needs the private cluster and the templates (scripts/test.sh prepares them).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
. "$ROOT/scripts/receita-sim-lib.sh"
eval "$("$ROOT/scripts/pg.sh" env)"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
SCHEMAS="$(cd "${ORVIX_REINF_SCHEMAS:-$BUILD/bin/Lib/Schemas/Reinf}" && pwd)"
SUPPLIERS=10
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(1 5 20)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvix-bench-ws.XXXXXX")
SIM_PID=
DB_NAME=
cleanup() {
  [ -z "$SIM_PID" ] || kill "$SIM_PID" 2>/dev/null || true
  [ -z "$DB_NAME" ] || psql -X -q -d postgres -c "drop database if exists \"$DB_NAME\" with (force)" || true
  rm -rf "$WORK"
}
trap cleanup EXIT
cmake --build "$BUILD" --target reinf-cli receita-sim estacao_tela >/dev/null
"$ROOT/scripts/make-test-certs.sh" "$CERTS" >/dev/null

# One workstation: each step again while another workstation holds the month (exit 3 naming
# the holder), as an accountant would; consult until nothing is left in processing.
workstation() {  # ID NAME
  local id=$1 step rc out
  for step in assess close send consult; do
    for _ in $(seq 1 200); do
      rc=0
      out=$(ORVIX_WORKSTATION=$2 "$BUILD/bin/reinf-cli" --conninfo "dbname=$DB_NAME" "$step" "$id" 2>&1) || rc=$?
      echo "$step $rc $out" >>"$WORK/$2.log"
      if [ "$rc" = 3 ] && [[ "$out" == *"em uso por"* ]]; then sleep 0.2; continue; fi
      if [ "$step" = consult ] && [ "$rc" = 5 ]; then sleep 0.2; continue; fi
      break
    done
    echo "$step $rc" >>"$WORK/$2.exits"
  done
}

# The screen workstation: the same steps clicked on the screens (it tries again by itself while
# another workstation holds the month); its lines are "STEP EXIT [what the screen said]".
screen_workstation() {  # ID NAME
  local rc=0
  QT_QPA_PLATFORM=offscreen "$BUILD/bin/estacao_tela" --conninfo "dbname=$DB_NAME" --empresa "$1" \
    --apuracao "$1" --estacao "$2" --usuario "contador.$2" >"$WORK/$2.log" 2>&1 || rc=$?
  cut -d' ' -f1,2 "$WORK/$2.log" | grep -E '^(assess|close|send|consult) ' >"$WORK/$2.exits" || true
  [ "$rc" = 0 ] || echo "screen $rc" >>"$WORK/$2.exits"
}

# A contender: asks for the month until its workstation is done; logs every answer.
contender() {  # ID NAME
  local rc out
  while [ ! -f "$WORK/done-$1" ]; do
    rc=0
    out=$(ORVIX_WORKSTATION=$2 "$BUILD/bin/reinf-cli" --conninfo "dbname=$DB_NAME" consult "$1" 2>&1) || rc=$?
    echo "$rc ${out%%$'\n'*}" >>"$WORK/$2.log"
    sleep 0.1
  done
}

# Connections and locks of the bench database, sampled until the run ends; the peaks.
sample_server() {
  while [ ! -f "$WORK/done-all" ]; do
    psql -X -tA -d "$DB_NAME" -c "select (select count(*) from pg_stat_activity where datname = current_database()),
        (select count(*) from pg_locks l join pg_database d on d.oid = l.database where d.datname = current_database())" \
      >>"$WORK/samples" 2>/dev/null || true
    sleep 0.2
  done
}

printf '%-12s %-10s %-14s %-12s %-12s %s\n' workstations months "months/min" "peak conns" "peak locks" checks
for n in "${COUNTS[@]}"; do
  DB_NAME="orvix_bench_ws_$$_$n"
  psql -X -q -d postgres -c "create database \"$DB_NAME\" template orvix_tmpl_demo"
  (cd "$ROOT/sql" && psql -X -q -tA -v ON_ERROR_STOP=1 -d "$DB_NAME" -v companies="$n" \
     -v suppliers="$SUPPLIERS" -v cert_dir="$WORK" -v cert_password="$(cat "$CERTS/pfx-password")" \
     -f "$ROOT/bench/workstations/companies.sql") | grep '|' | issue_certificates "$WORK"
  rm -rf "$WORK/sim" "$WORK"/*.log "$WORK"/*.exits "$WORK"/done-* "$WORK/samples"
  sim_start "$BUILD/bin/receita-sim" "$WORK/sim"
  sim_configure "dbname=$DB_NAME"

  sample_server &
  sampler=$!
  start=$(date +%s.%N)
  pids=()
  for i in $(seq 1 "$n"); do
    if [ "$i" -gt 1 ] && [ "$i" = "$n" ]; then
      screen_workstation $((1000 + i)) "estacao-$i" &
    else
      workstation $((1000 + i)) "estacao-$i" &
    fi
    pids+=($!)
  done
  contender 1001 contendor-1 &
  c1=$!
  contender 1001 contendor-2 &
  c2=$!
  wait "${pids[@]}"
  end=$(date +%s.%N)
  touch "$WORK/done-1001" "$WORK/done-all"
  wait "$c1" "$c2" "$sampler"

  problems=()
  not_ev=$(psql -X -tA -d "$DB_NAME" -c "select count(*) from orvix_fis.reinf_apuracao
             where id_reinf_apuracao > 1000 and situacao <> 'EV'")
  [ "$not_ev" = 0 ] || problems+=("$not_ev months not EV")
  open=$(psql -X -tA -d "$DB_NAME" -c "select count(*) from orvix_fis.reinf_evento
           where id_reinf_apuracao > 1000 and (situacao_rfb <> 'A' or possivelmente_recebido)")
  [ "$open" = 0 ] || problems+=("$open rows undecided")
  sim_check_receipts "dbname=$DB_NAME" "$WORK/sim" 2>"$WORK/receipts.err" || problems+=("receipts differ")
  # a send may end with closings in processing (5, 6): the consultation that follows decides
  failed=$(cat "$WORK"/estacao-*.exits | awk '$2 != 0 && !($1 == "send" && ($2 == 5 || $2 == 6))' | wc -l)
  [ "$failed" = 0 ] || problems+=("$failed workstation steps failed")
  bad_db=$(cat "$WORK"/*.log | grep -ciE 'deadlock|serializ|40P01|40001|ERRO 08' || true)
  [ "$bad_db" = 0 ] || problems+=("$bad_db database failures")
  told=$(cat "$WORK"/contendor-*.log | grep -c 'em uso por .* na estação .* desde' || true)
  contended=$(cat "$WORK"/contendor-*.log | wc -l)
  other=$(cat "$WORK"/contendor-*.log | awk '$1 != 0 && $1 != 3 && $1 != 5 && $1 != 6' | wc -l)
  [ "$other" = 0 ] || problems+=("$other contender failures")
  unnamed=$(cat "$WORK"/*.log | grep 'em uso' | grep -vc 'na estação' || true)
  [ "$unnamed" = 0 ] || problems+=("$unnamed in-use messages without the holder")

  peak_conns=$(cut -d'|' -f1 "$WORK/samples" | sort -n | tail -1)
  peak_locks=$(cut -d'|' -f2 "$WORK/samples" | sort -n | tail -1)
  rate=$(awk -v n="$n" -v s="$start" -v e="$end" 'BEGIN {printf "%.1f", n * 60 / (e - s)}')
  checks="ok"
  [ ${#problems[@]} -eq 0 ] || checks="FAIL: $(IFS=';'; echo "${problems[*]}")"
  printf '%-12s %-10s %-14s %-12s %-12s %s (contenders: %s tries, %s told the holder)\n' "$n" "$n" "$rate" \
    "${peak_conns:-?}" "${peak_locks:-?}" "$checks" "$contended" "$told"
  [ ${#problems[@]} -eq 0 ] || { cat "$WORK/receipts.err" >&2; grep -hv ' 0$' "$WORK"/estacao-*.exits >&2 || true; }

  kill "$SIM_PID" 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
  SIM_PID=
  psql -X -q -d postgres -c "drop database \"$DB_NAME\" with (force)"
  DB_NAME=
done
