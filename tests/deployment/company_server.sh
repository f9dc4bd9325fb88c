#!/usr/bin/env bash
# Follows docs/deployment.md on a fresh company server: TLS and SCRAM only, the module installed
# twice by install-db.sh (the second run changes nothing), then the module's login role connects
# with sslmode=verify-full through a multi-host string and reinf-cli works.
#   company_server.sh REINF_CLI
REINF_CLI=$1
. "$(dirname "$0")/common.sh"
S="$ROOT/scripts"
export ORVIX_CERTS="${ORVIX_CERTS:-$ROOT/.run/certs}"
"$S/make-test-certs.sh" "$ORVIX_CERTS"
trap '"$S/pg-company.sh" destroy; rm -rf "$WORK"' EXIT

"$S/pg-company.sh" start
eval "$("$S/pg-company.sh" env)"
admin() { echo "host=localhost port=$PGPORT user=postgres dbname=$1 sslmode=verify-full"; }

# What the server refuses: plain TCP, and a wrong password.
if psql -X -d "host=127.0.0.1 port=$PGPORT user=postgres dbname=postgres sslmode=disable" -c 'select 1' 2>/dev/null; then
  fail "a connection without TLS was accepted"
fi
if PGPASSFILE=/dev/null psql -X -d "$(admin postgres) password=wrong" -c 'select 1' 2>/dev/null; then
  fail "a wrong password was accepted"
fi

psql -X -q -v ON_ERROR_STOP=1 -d "$(admin postgres)" -c "create database orvix_erp"
DB=$(admin orvix_erp)

fingerprint() {
  # recent pg_dump wraps its output in a random \restrict key
  pg_dump --schema-only -d "$DB" | grep -v '^\\\(un\)\?restrict '
  psql -X -tA -d "$DB" -c "select name, checksum, applied_at from orvix_deploy.schema_migrations order by name"
}
"$S/install-db.sh" "$DB"
before=$(fingerprint)
files=$(find "$ROOT/sql/migrations" "$ROOT/sql/routines" -maxdepth 1 -name '*.sql' 2>/dev/null | wc -l || true)
recorded=$(psql -X -tA -d "$DB" -c "select count(*) from orvix_deploy.schema_migrations")
[ "$recorded" = "$files" ] || fail "$recorded SQL files recorded, $files in sql/"
second=$("$S/install-db.sh" "$DB")
[[ "$second" == *"0 migration(s) and 0 routine file(s) applied"* ]] || fail "second install: $second"
[ "$(fingerprint)" = "$before" ] || { diff <(echo "$before") <(fingerprint) >&2; fail "the second install changed the database"; }

# The module's login role: a member of orvix_user and nothing more.
password=$(openssl rand -hex 16)
psql -X -q -v ON_ERROR_STOP=1 -d "$DB" -v pw="$password" <<'SQL'
create role orvix_app login in role orvix_user;
alter role orvix_app password :'pw';
SQL
( umask 077; printf '*:*:*:orvix_app:%s\n' "$password" > "$WORK/app.pgpass" )
export PGPASSFILE="$WORK/app.pgpass"
dead=$(. "$S/pg-lib.sh"; free_port 1024 "$PGPORT")
APP="host=127.0.0.1,localhost port=$dead,$PGPORT dbname=orvix_erp user=orvix_app sslmode=verify-full sslrootcert=$ORVIX_CERTS/ca.crt target_session_attrs=read-write"

# What orvix-host does when it opens a session, then a session row it writes.
out=$(psql -X -q -tA -v ON_ERROR_STOP=1 -d "$APP" <<'SQL'
select ssl from pg_stat_ssl where pid = pg_backend_pid();
set role orvix_user;
call orvix.set_nls_parameters();
call pkg_orvix.set_empresa(1);
insert into orvix.orvix_session (name, c_value, n_value) values ('*BDE*USER NAME', session_user, 1);
SQL
) || fail "the host's session preparation failed as orvix_app"
[ "$out" = t ] || fail "the session is not encrypted: $out"

"$REINF_CLI" --conninfo "$APP" list 1 || fail "reinf-cli list 1 exited with $?"
echo "ok: company server"
