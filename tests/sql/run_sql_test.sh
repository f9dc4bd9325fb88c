#!/usr/bin/env bash
# Runs one SQL test file on a private copy of the demo template and drops the copy afterwards.
# The file runs with ON_ERROR_STOP from the sql/ folder (so it can \copy the reference CSVs);
# its DO blocks raise on failure.
#   run_sql_test.sh FILE.sql
set -euo pipefail
FILE="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [ -z "${PGHOST:-}" ]; then eval "$("$ROOT/scripts/pg.sh" env)"; fi

psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }

have=$(psql -X -tAc "select count(*) from pg_database where datname = 'orvix_tmpl_demo'" -d postgres)
if [ "$have" != 1 ]; then
    echo "run_sql_test: template orvix_tmpl_demo missing (run scripts/db.sh templates)" >&2
    exit 1
fi

DB="sqltest_$(basename "$FILE" .sql)_$$_$RANDOM"
cleanup() { psql_q -d postgres -c "drop database if exists \"$DB\" with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT

# Another test copying the template at the same moment makes CREATE DATABASE fail briefly.
for attempt in 1 2 3 4 5; do
    if psql_q -d postgres -c "create database \"$DB\" template orvix_tmpl_demo owner orvix" 2>/dev/null; then
        break
    fi
    [ "$attempt" = 5 ] && { echo "run_sql_test: cannot create $DB" >&2; exit 1; }
    sleep 1
done

cd "$ROOT/sql"
# PGDATABASE lets a test open a second, concurrent session with \! psql.
export PGDATABASE="$DB"
psql_q -d "$DB" -f "$FILE"
echo "ok: $(basename "$FILE")"
