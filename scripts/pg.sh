#!/usr/bin/env bash
# Private PostgreSQL 15 cluster of the project (the demo and the tests).
#   pg.sh start [--fast]  initialise (once) and start the cluster; prints nothing on success
#   pg.sh stop            stop it (fast shutdown)
#   pg.sh env             print PGHOST/PGPORT/PGUSER exports for the running cluster
#   pg.sh status          exit 0 when running
#   pg.sh durability      print "on" or "off" for the running cluster
# The cluster is durable (PostgreSQL's defaults). Only --fast, used by scripts/test.sh, turns
# fsync, synchronous_commit and full_page_writes off, and only when it starts the cluster; a plain
# start finding a running cluster without durability turns it back on (reload, then every file
# is flushed to disk), so scripts/run.sh never keeps working on a cluster the tests left fast.
# These settings live in DATA/durability.conf, included by postgresql.conf, so they change
# with a reload and no session is cut.
# The cluster lives in .run/pg of the checkout; when root runs it, the server runs as the
# "postgres" user, and a checkout that user cannot reach gets its cluster under /tmp instead.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/pg-lib.sh"

DIR=$(pick_dir pg)
DATA="$DIR/data"
SOCK="$DIR/sock"

running() { pg_running "$DATA"; }

psql_admin() { psql -X -tA -h 127.0.0.1 -p "$(cat "$STATE/pg.port")" -U postgres -d postgres "$@"; }

durability() {  # the running server's, else what the next start gets
  if running; then psql_admin -c 'show fsync'
  elif as_server grep -qs '^fsync = off' "$DATA/durability.conf"; then echo off; else echo on; fi
}

write_durability() {  # on|off
  if [ "$1" = off ]; then
    printf 'fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n'
  else
    printf '# durable: PostgreSQL defaults (scripts/pg.sh)\n'
  fi | server_write "$DATA/durability.conf"
  # clusters made before this file existed do not include it yet
  as_server grep -q "^include_if_exists = 'durability.conf'" "$DATA/postgresql.conf" \
    || echo "include_if_exists = 'durability.conf'" | as_server sh -c 'cat >> "$1"' sh "$DATA/postgresql.conf"
}

make_durable() {  # running cluster that was started without durability
  write_durability on
  as_server "$PGBIN/pg_ctl" -D "$DATA" reload >/dev/null
  # wait until the server reads the reloaded file, then flush what was written without fsync
  for _ in $(seq 100); do
    [ "$(durability)" = on ] && break
    sleep 0.1
  done
  psql_admin -q -c checkpoint
  as_server "$PGBIN/initdb" -D "$DATA" --sync-only >/dev/null
}

start() {
  local mode=on
  [ "${1:-}" = --fast ] && mode=off
  need_pg15
  make_dir "$DIR"
  if [ ! -f "$DATA/PG_VERSION" ]; then
    as_server "$PGBIN/initdb" -D "$DATA" -U postgres --auth=trust -N -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
      || { cat "$DIR/initdb.log" >&2; exit 1; }
  fi
  if running; then
    [ "$mode" = on ] && [ "$(durability)" = off ] || return 0
    # a cluster started by an older pg.sh has fsync=off on its command line: only a restart helps
    if [ "$(psql_admin -c "select source from pg_settings where name = 'fsync'")" = "command line" ]; then
      stop
    else
      make_durable; return 0
    fi
  fi
  write_durability "$mode"
  as_server mkdir -p "$SOCK"
  local port; port=$(free_port 55432)
  echo "$port" > "$STATE/pg.port"
  as_server "$PGBIN/pg_ctl" -D "$DATA" -w -t 60 -l "$DIR/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $SOCK -c max_connections=200" \
    start >/dev/null || { tail -20 "$DIR/server.log" >&2; exit 1; }
}

stop() {
  if running; then as_server "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null; fi
}

case "${1:-}" in
  start) start "${2:-}" ;;
  stop) stop ;;
  status) running ;;
  durability) durability ;;
  env)
    running || { echo "pg.sh: cluster is not running" >&2; exit 1; }
    echo "export PGHOST=127.0.0.1 PGPORT=$(cat "$STATE/pg.port") PGUSER=postgres"
    ;;
  *) echo "usage: $0 start [--fast]|stop|status|env|durability" >&2; exit 2 ;;
esac
