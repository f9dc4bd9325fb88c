#!/usr/bin/env bash
# A primary and a hot standby (PostgreSQL 15, streaming replication) on 127.0.0.1, to try
# failover by hand or in tests (docs/deployment.md).
#   pg-ha.sh start         initialise (once: primary, then the standby by pg_basebackup) and start
#                          both; returns when the standby is synchronous
#   pg-ha.sh stop-primary  immediate (hard) stop of the primary, as if its machine died
#   pg-ha.sh promote       pg_ctl promote the standby: it becomes the primary
#   pg-ha.sh env           exports: ORVIX_HA_PRIMARY_PORT, ORVIX_HA_STANDBY_PORT and
#                          ORVIX_HA_CONNINFO (both hosts, target_session_attrs=read-write)
#   pg-ha.sh status        one line per node: its port and primary, standby or down
#   pg-ha.sh stop          fast shutdown of both;  pg-ha.sh destroy  stop and delete the data
# Commits wait for the standby (synchronous_standby_names, set on the primary's command line
# only, so a promoted standby does not wait for a standby it does not have). After a failover
# the old primary is not restarted (it would be a second primary): destroy and start again.
# Authentication is trust on 127.0.0.1 only: this pair is about replication; the company's server
# (scripts/pg-company.sh) shows TLS and passwords. ORVIX_PG_DIR chooses the directory.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/pg-lib.sh"

DIR=$(cluster_dir pg-ha)
PRIMARY="$DIR/primary"
STANDBY="$DIR/standby"
SOCK="$DIR/sock"
NAME=standby1

ports() { [ -f "$DIR/ports" ] || { echo "pg-ha.sh: not initialised (run start)" >&2; exit 1; }; cat "$DIR/ports"; }
P_PORT() { ports | cut -d' ' -f1; }
S_PORT() { ports | cut -d' ' -f2; }

start_node() {  # DATA PORT EXTRA_OPTIONS
  as_server "$PGBIN/pg_ctl" -D "$1" -w -t 60 -l "$1.log" \
    -o "-c listen_addresses=127.0.0.1 -p $2 -k $SOCK $3" start >/dev/null \
    || { as_server tail -20 "$1.log" >&2; exit 1; }
}

start_primary() { start_node "$PRIMARY" "$(P_PORT)" "-c synchronous_standby_names=$NAME"; }

start() {
  need_pg15
  make_dir "$DIR"
  as_server mkdir -p "$SOCK"
  if [ ! -f "$PRIMARY/PG_VERSION" ]; then
    local p s; p=$(free_port $((57432 + RANDOM % 200))); s=$(free_port $((p + 1)) "$p")
    echo "$p $s" > "$DIR/ports"
    as_server "$PGBIN/initdb" -D "$PRIMARY" -U postgres --auth-local=trust --auth-host=trust \
      -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 || { cat "$DIR/initdb.log" >&2; exit 1; }
    server_write "$PRIMARY/pg_hba.conf" <<'HBA'
local  all          all                trust
host   all          all   127.0.0.1/32 trust
host   replication  all   127.0.0.1/32 trust
HBA
  fi
  pg_running "$PRIMARY" || start_primary
  if [ ! -f "$STANDBY/PG_VERSION" ]; then
    # a slot keeps the WAL the standby still needs
    as_server "$PGBIN/pg_basebackup" -h 127.0.0.1 -p "$(P_PORT)" -U postgres -D "$STANDBY" \
      -X stream -c fast -C -S "$NAME" >"$DIR/basebackup.log" 2>&1 || { cat "$DIR/basebackup.log" >&2; exit 1; }
    printf "primary_conninfo = 'host=127.0.0.1 port=%s user=postgres application_name=%s'\nprimary_slot_name = '%s'\n" \
      "$(P_PORT)" "$NAME" "$NAME" | as_server sh -c 'cat >> "$1"' sh "$STANDBY/postgresql.auto.conf"
    : | server_write "$STANDBY/standby.signal"
  fi
  pg_running "$STANDBY" || start_node "$STANDBY" "$(S_PORT)" ""
  if pg_running "$PRIMARY" && [ -f "$STANDBY/standby.signal" ]; then
    local deadline=$((SECONDS + 60))
    until [ "$(psql -X -tA -h 127.0.0.1 -p "$(P_PORT)" -U postgres -d postgres \
               -c "select sync_state from pg_stat_replication where application_name = '$NAME'")" = sync ]; do
      [ $SECONDS -lt $deadline ] || { echo "pg-ha.sh: the standby did not become synchronous" >&2; exit 1; }
      sleep 0.2
    done
  fi
}

node_state() {  # DATA PORT
  if ! pg_running "$1"; then echo down; return; fi
  case "$(psql -X -tA -h 127.0.0.1 -p "$2" -U postgres -d postgres -c 'select pg_is_in_recovery()')" in
    f) echo primary ;; t) echo standby ;; *) echo unknown ;;
  esac
}

stop_node() { if pg_running "$1"; then as_server "$PGBIN/pg_ctl" -D "$1" -m "$2" -w stop >/dev/null; fi; }

case "${1:-}" in
  start) start ;;
  stop-primary) stop_node "$PRIMARY" immediate ;;
  promote)
    pg_running "$STANDBY" || { echo "pg-ha.sh: the standby is not running" >&2; exit 1; }
    as_server "$PGBIN/pg_ctl" -D "$STANDBY" -w -t 60 promote >/dev/null
    ;;
  env)
    echo "export ORVIX_HA_PRIMARY_PORT=$(P_PORT) ORVIX_HA_STANDBY_PORT=$(S_PORT)" \
         "ORVIX_HA_CONNINFO=\"host=127.0.0.1,127.0.0.1 port=$(P_PORT),$(S_PORT) user=postgres dbname=postgres target_session_attrs=read-write connect_timeout=5\""
    ;;
  status)
    echo "primary $(P_PORT) $(node_state "$PRIMARY" "$(P_PORT)")"
    echo "standby $(S_PORT) $(node_state "$STANDBY" "$(S_PORT)")"
    ;;
  stop) stop_node "$STANDBY" fast; stop_node "$PRIMARY" fast ;;
  destroy)
    if [ -d "$DIR" ]; then stop_node "$STANDBY" immediate; stop_node "$PRIMARY" immediate; fi
    rm -rf "$DIR"
    [ -n "${ORVIX_PG_DIR:-}" ] || rm -f "$STATE/pg-ha.dir"
    ;;
  *) echo "usage: $0 start|stop-primary|promote|env|status|stop|destroy" >&2; exit 2 ;;
esac
