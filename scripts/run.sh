#!/usr/bin/env bash
# The main job: the host program opening the EFD-Reinf assessment list on the demo database.
# Installs what is missing, builds, starts the private PostgreSQL cluster and the local Receita
# simulator, (re)creates the demo database when the SQL changed, then runs orvix-host.
# Extra arguments go to orvix-host (e.g. --language 3, --modeless).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

scripts/install-deps.sh
scripts/build.sh

was_running=no
scripts/pg.sh status && was_running=yes
scripts/pg.sh start   # durable; turns durability back on if the tests left it off
cleanup() {
  [ -n "${SIM_PID:-}" ] && kill "$SIM_PID" 2>/dev/null || true
  [ "$was_running" = yes ] || scripts/pg.sh stop
}
trap cleanup EXIT

scripts/make-test-certs.sh
scripts/db.sh ensure orvix_demo --demo
eval "$(scripts/pg.sh env)"

# The demo's settings point the module at the simulator on 127.0.0.1:18443.
SIM="$ROOT/build/bin/receita-sim"
if [ -x "$SIM" ] && ! (exec 3<>/dev/tcp/127.0.0.1/18443) 2>/dev/null; then
  mkdir -p .run/receita-sim
  C="$ROOT/.run/certs"
  "$SIM" --listen 127.0.0.1:18443 --ca "$C/ca.crt" --cert "$C/server.crt" --key "$C/server.key" \
    --state "$ROOT/.run/receita-sim" --schemas "$ROOT/build/bin/Lib/Schemas/Reinf" \
    > .run/receita-sim.log 2>&1 &
  SIM_PID=$!
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/18443) 2>/dev/null && break
    kill -0 "$SIM_PID" 2>/dev/null || break
    sleep 0.2
  done
  if ! kill -0 "$SIM_PID" 2>/dev/null; then
    echo "run.sh: the Receita simulator did not start (.run/receita-sim.log); sending will fail:" >&2
    tail -3 .run/receita-sim.log >&2
    SIM_PID=""
  fi
fi

export ORVIX_CONNINFO="host=127.0.0.1 port=$PGPORT dbname=orvix_demo user=orvix"
build/bin/orvix-host "$@"
