#!/usr/bin/env bash
# Private PostgreSQL 15 cluster of the project.
#   pg.sh start   initialise (once) and start the cluster; prints nothing on success
#   pg.sh stop    stop it (fast shutdown)
#   pg.sh env     print PGHOST/PGPORT/PGUSER exports for the running cluster
#   pg.sh status  exit 0 when running
# The cluster lives in .run/pg of the checkout; when root runs it, the server runs as the
# "postgres" user, and a checkout that user cannot reach gets its cluster under /tmp instead.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PGBIN=/usr/lib/postgresql/15/bin
STATE="$ROOT/.run"
mkdir -p "$STATE"

as_server() {
  if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

pick_dir() {
  local dir="$STATE/pg"
  local key; key=$(printf '%s' "$ROOT" | md5sum | cut -c1-10)
  if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$dir"; chown postgres: "$dir" 2>/dev/null || true
    if ! (cd / && runuser -u postgres -- test -w "$dir"); then dir="/tmp/orvix-pg-$key"; fi
  fi
  # unix socket paths are limited to 107 bytes
  if [ ${#dir} -gt 80 ]; then dir="/tmp/orvix-pg-$key"; fi
  echo "$dir"
}

DIR_FILE="$STATE/pg.dir"
if [ -f "$DIR_FILE" ]; then DIR=$(cat "$DIR_FILE"); else DIR=$(pick_dir); echo "$DIR" > "$DIR_FILE"; fi
DATA="$DIR/data"
SOCK="$DIR/sock"

port_in_use() { (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; }

running() { [ -f "$DATA/postmaster.pid" ] && as_server "$PGBIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; }

start() {
  [ -x "$PGBIN/initdb" ] || { echo "pg.sh: PostgreSQL 15 is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
  mkdir -p "$DIR"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$DIR"
  if [ ! -f "$DATA/PG_VERSION" ]; then
    as_server "$PGBIN/initdb" -D "$DATA" -U postgres --auth=trust -N -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
      || { cat "$DIR/initdb.log" >&2; exit 1; }
  fi
  if running; then return 0; fi
  as_server mkdir -p "$SOCK"
  local port=55432
  while port_in_use "$port"; do port=$((port + 1)); done
  echo "$port" > "$STATE/pg.port"
  as_server "$PGBIN/pg_ctl" -D "$DATA" -w -t 60 -l "$DIR/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $SOCK -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || { tail -20 "$DIR/server.log" >&2; exit 1; }
}

stop() {
  if running; then as_server "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null; fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) running ;;
  env)
    running || { echo "pg.sh: cluster is not running" >&2; exit 1; }
    echo "export PGHOST=127.0.0.1 PGPORT=$(cat "$STATE/pg.port") PGUSER=postgres"
    ;;
  *) echo "usage: $0 start|stop|status|env" >&2; exit 2 ;;
esac
