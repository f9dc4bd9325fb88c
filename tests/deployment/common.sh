# Sourced by the deployment tests: a throw-away directory the server's user can use, and a
# libpq environment that cannot reach the private test cluster by accident.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
unset PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGPASSWORD PGPASSFILE PGSSLMODE PGSSLROOTCERT PGSERVICE PGOPTIONS
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvix-deploy-test.XXXXXX")
chmod 755 "$WORK"
export ORVIX_PG_DIR="$WORK/cluster"

fail() { echo "FAIL: $*" >&2; exit 1; }
