#!/usr/bin/env bash
# "The company's server": a PostgreSQL 15 cluster apart from the demo one, set up the way a
# company runs it, to install the module into (docs/deployment.md).
#   pg-company.sh start    initialise (once) and start it; prints nothing on success
#   pg-company.sh stop     fast shutdown
#   pg-company.sh status   exit 0 when running
#   pg-company.sh env      exports: PGPORT, PGPASSFILE (the superuser's password), PGSSLROOTCERT
#   pg-company.sh destroy  stop it and delete its data
# TCP on 127.0.0.1 only, TLS only (hostssl; the server certificate is the project's test one,
# CN localhost, SAN 127.0.0.1 and localhost, from scripts/make-test-certs.sh) and SCRAM passwords;
# no trust anywhere. The superuser "postgres" gets a random password written only to a 0600
# passfile beside the cluster; over the unix socket only the server's own OS user gets in (peer).
# ORVIX_PG_DIR chooses the directory (tests use a throw-away one); else .run/pg-company.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/pg-lib.sh"

DIR=$(cluster_dir pg-company)
DATA="$DIR/data"
SOCK="$DIR/sock"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
PASSFILE="$DIR/admin.pgpass"

server_os_user() { if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi; }

init() {
  "$ROOT/scripts/make-test-certs.sh" "$CERTS"
  local pw; pw=$(openssl rand -hex 16)
  ( umask 077; printf '*:*:*:postgres:%s\n' "$pw" > "$PASSFILE" )
  printf '%s\n' "$pw" | server_write "$DIR/pwfile"
  as_server "$PGBIN/initdb" -D "$DATA" -U postgres --pwfile="$DIR/pwfile" \
    --auth-local=peer --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
    || { as_server rm -f "$DIR/pwfile"; cat "$DIR/initdb.log" >&2; exit 1; }
  as_server rm -f "$DIR/pwfile"
  # the key must belong to the server's user and be private
  server_write "$DATA/server.crt" < "$CERTS/server.crt"
  server_write "$DATA/server.key" < "$CERTS/server.key"
  server_write "$DATA/pg_hba.conf" <<HBA
# TYPE   DATABASE USER     ADDRESS        METHOD
local    all      postgres                peer map=admin
hostssl  all      all      127.0.0.1/32   scram-sha-256
hostssl  all      all      ::1/128        scram-sha-256
HBA
  printf 'admin %s postgres\n' "$(server_os_user)" | server_write "$DATA/pg_ident.conf"
  server_write "$DATA/company.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$SOCK'
ssl = on
ssl_cert_file = 'server.crt'
ssl_key_file = 'server.key'
ssl_min_protocol_version = 'TLSv1.2'
password_encryption = 'scram-sha-256'
CONF
  echo "include 'company.conf'" | as_server sh -c 'cat >> "$1"' sh "$DATA/postgresql.conf"
}

start() {
  need_pg15
  make_dir "$DIR"
  [ -f "$DATA/PG_VERSION" ] || init
  pg_running "$DATA" && return 0
  as_server mkdir -p "$SOCK"
  local port attempt
  # another checkout may take the same free port at the same moment: try the next one
  for attempt in 1 2 3; do
    port=$(free_port $((56432 + RANDOM % 200)))
    echo "$port" > "$DIR/port"
    as_server "$PGBIN/pg_ctl" -D "$DATA" -w -t 60 -l "$DIR/server.log" -o "-p $port" start >/dev/null && return 0
  done
  as_server tail -20 "$DIR/server.log" >&2; exit 1
}

stop() { if pg_running "$DATA"; then as_server "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null; fi; }

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) pg_running "$DATA" ;;
  env)
    pg_running "$DATA" || { echo "pg-company.sh: the server is not running" >&2; exit 1; }
    echo "export PGPORT=$(cat "$DIR/port") PGPASSFILE=$PASSFILE PGSSLROOTCERT=$CERTS/ca.crt"
    ;;
  destroy)
    stop
    rm -rf "$DIR"
    [ -n "${ORVIX_PG_DIR:-}" ] || rm -f "$STATE/pg-company.dir"
    ;;
  *) echo "usage: $0 start|stop|status|env|destroy" >&2; exit 2 ;;
esac
