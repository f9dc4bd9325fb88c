# Sourced by the deployment tests: a throw-away directory the server's user can use, and a
# libpq environment that cannot reach the private test cluster by accident.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
unset PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGPASSWORD PGPASSFILE PGSSLMODE PGSSLROOTCERT PGSERVICE PGOPTIONS
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvix-deploy-test.XXXXXX")
chmod 755 "$WORK"
export ORVIX_PG_DIR="$WORK/cluster"

fail() { echo "FAIL: $*" >&2; exit 1; }

# demo_database SERVER_CONNINFO DB_CONNINFO: creates orvix_erp on the server and fills it as the
# demo is (the module's schema, then the demo's companies and months). Needs CERTS.
demo_database() {
  psql -X -q -v ON_ERROR_STOP=1 -d "$1" -c "create database orvix_erp"
  "$ROOT/scripts/install-db.sh" "$2" >/dev/null
  local f
  for f in $(cd "$ROOT/sql" && ls demo/*.sql | sort); do
    (cd "$ROOT/sql" && psql -X -q -v ON_ERROR_STOP=1 -d "$2" -1 -v cert_path="$CERTS/client.pfx" \
       -v cert_password="$(cat "$CERTS/pfx-password")" -f "$f")
  done
}
