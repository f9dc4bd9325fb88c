#!/usr/bin/env bash
# Installs the module's schema and packages into an existing PostgreSQL 15+ database, or brings
# an installed one up to date; safe to run again (docs/deployment.md).
#   install-db.sh CONNINFO
# CONNINFO is a libpq connection string to the target database as an administrator: a superuser,
# or the database's owner with CREATEROLE. Passwords come from ~/.pgpass or PGPASSFILE, never
# from the command line.
# Each sql/migrations/NNN_*.sql not yet recorded in orvix_deploy.schema_migrations is applied
# in one transaction together with its record, so a failure leaves neither. A recorded file is
# never applied again (a changed one only gets a warning). Then every sql/routines/*.sql (when
# that folder exists) is applied when it changed or a migration was applied in this run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 CONNINFO" >&2; exit 2; }
CONNINFO=$1

export PGOPTIONS="-c client_min_messages=warning"
psql_q() { psql -X -q -v ON_ERROR_STOP=1 -d "$CONNINFO" "$@"; }
scalar() { psql -X -tA -v ON_ERROR_STOP=1 -d "$CONNINFO" -c "$1"; }

version=$(scalar "show server_version_num")
[ "$version" -ge 150000 ] || { echo "install-db.sh: PostgreSQL 15 or later is needed (server is $version)" >&2; exit 1; }

# The group role every login of the module is a member of; the host program does SET ROLE to it.
psql_q <<'SQL'
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvix_user') THEN
    CREATE ROLE orvix_user NOLOGIN;
  END IF;
END $$;
create schema if not exists orvix_deploy;
comment on schema orvix_deploy is 'SQL files of the EFD-Reinf module applied by scripts/install-db.sh';
create table if not exists orvix_deploy.schema_migrations (
  name       text primary key,
  checksum   text not null,
  applied_at timestamptz not null default now()
);
SQL
psql_q -c "grant connect on database \"$(scalar 'select current_database()')\" to orvix_user"

if [ "$(scalar "select count(*) from orvix_deploy.schema_migrations where name like 'migrations/%'")" = 0 ] \
   && [ "$(scalar "select count(*) from pg_namespace where nspname = 'orvix_fis'")" != 0 ]; then
  echo "install-db.sh: this database already has the module's schemas but no record of its migrations" >&2
  echo "  (made by scripts/db.sh?); install into an empty database instead" >&2
  exit 1
fi

checksum() { md5sum "$ROOT/sql/$1" | cut -c1-32; }
declare -A RECORDED=()
while IFS='|' read -r name sum; do [ -n "$name" ] && RECORDED[$name]=$sum; done \
  < <(scalar "select name, checksum from orvix_deploy.schema_migrations")
recorded() { echo "${RECORDED[$1]:-}"; }

# apply FILE: the file and its record in one transaction; psql runs from sql/ for \copy paths
apply() {
  local file=$1 sum; sum=$(checksum "$1")
  (cd "$ROOT/sql" && psql_q -1 -f "$file" \
     -c "insert into orvix_deploy.schema_migrations (name, checksum) values ('$file', '$sum')
         on conflict (name) do update set checksum = excluded.checksum, applied_at = now()") \
    || { echo "install-db.sh: $file failed; nothing of it was kept" >&2; exit 1; }
}

migrated=0
for file in $(cd "$ROOT/sql" && ls migrations/*.sql | sort); do
  have=$(recorded "$file")
  if [ -z "$have" ]; then
    apply "$file"; migrated=$((migrated + 1))
  elif [ "$have" != "$(checksum "$file")" ]; then
    echo "install-db.sh: warning: $file changed after it was applied; it is not applied again" >&2
  fi
done

routines=0
if [ -d "$ROOT/sql/routines" ]; then
  for file in $(cd "$ROOT/sql" && ls routines/*.sql 2>/dev/null | sort); do
    if [ $migrated -gt 0 ] || [ "$(recorded "$file")" != "$(checksum "$file")" ]; then
      apply "$file"; routines=$((routines + 1))
    fi
  done
fi

echo "install-db.sh: $migrated migration(s) and $routines routine file(s) applied; the database is up to date"
