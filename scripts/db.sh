#!/usr/bin/env bash
# Databases on the private cluster (scripts/pg.sh must have started it).
#   db.sh templates          (re)build orvix_tmpl (schema + reference data) and
#                            orvix_tmpl_demo (plus the demo data set) when the SQL changed
#   db.sh create NAME [--demo]  drop and create NAME from one of the templates
#   db.sh ensure NAME [--demo]  create NAME unless it exists and was made from the current SQL
# Migrations are sql/migrations/NNN_*.sql (tables, data and their changes), applied in order
# inside one transaction each; then sql/routines/*.sql, the current definition of every
# function, procedure and trigger (create or replace); then, for the demo template, the demo
# data set sql/demo/NNN_*.sql. psql runs from sql/ so files can \copy reference data by
# relative path. The demo certificate comes from scripts/make-test-certs.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
eval "$("$ROOT/scripts/pg.sh" env)"
CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"

export PGOPTIONS="-c client_min_messages=warning"
psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }

ensure_roles() {
  psql_q -d postgres <<'SQL'
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvix_user') THEN
    CREATE ROLE orvix_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvix') THEN
    CREATE ROLE orvix LOGIN IN ROLE orvix_user;
  END IF;
END $$;
SQL
}

apply_dir() {  # DB DIR
  local db=$1 dir=$2 f
  [ -d "$ROOT/sql/$dir" ] || return 0
  for f in $(cd "$ROOT/sql" && ls "$dir"/*.sql 2>/dev/null | sort); do
    (cd "$ROOT/sql" && psql_q -d "$db" -1 \
       -v cert_path="$CERTS/client.pfx" -v cert_password="$(cat "$CERTS/pfx-password" 2>/dev/null || true)" \
       -f "$f") || { echo "db.sh: $f failed on $db" >&2; return 1; }
  done
}

sql_hash() { (cd "$ROOT/sql" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0 cat | md5sum | cut -c1-16) || echo none; }

drop_db() { psql_q -d postgres -c "drop database if exists \"$1\" with (force)"; }

build_template() {  # NAME WITH_DEMO
  local name=$1 demo=$2
  drop_db "$name"
  psql_q -d postgres -c "create database \"$name\" owner orvix"
  apply_dir "$name" migrations
  apply_dir "$name" routines
  [ "$demo" = yes ] && apply_dir "$name" demo
  psql_q -d postgres -c "alter database \"$name\" is_template true" \
        -c "comment on database \"$name\" is 'sql:$(sql_hash)'"
}

templates() {
  ensure_roles
  local want="sql:$(sql_hash)" have
  for t in orvix_tmpl orvix_tmpl_demo; do
    have=$(psql -X -tAc "select shobj_description(oid,'pg_database') from pg_database where datname='$t'" -d postgres)
    if [ "$have" != "$want" ]; then
      psql_q -d postgres -c "update pg_database set datistemplate=false where datname='$t'" >/dev/null
      build_template "$t" "$([ $t = orvix_tmpl_demo ] && echo yes || echo no)"
    fi
  done
}

create() {  # NAME [--demo]
  templates
  local tmpl=orvix_tmpl; [ "${2:-}" = --demo ] && tmpl=orvix_tmpl_demo
  drop_db "$1"
  psql_q -d postgres -c "create database \"$1\" template $tmpl owner orvix" \
        -c "comment on database \"$1\" is 'sql:$(sql_hash)'"
}

# A database made from older SQL is made again, so the demo always matches the code.
ensure() {
  local have
  have=$(psql -X -tAc "select shobj_description(oid,'pg_database') from pg_database where datname='$1'" -d postgres)
  [ "$have" = "sql:$(sql_hash)" ] || create "$@"
}

case "${1:-}" in
  templates) templates ;;
  create) create "$2" "${3:-}" ;;
  ensure) ensure "$2" "${3:-}" ;;
  *) echo "usage: $0 templates | create NAME [--demo] | ensure NAME [--demo]" >&2; exit 2 ;;
esac
