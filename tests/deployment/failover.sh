#!/usr/bin/env bash
# Primary and synchronous standby: rows committed through a multi-host read-write connection
# string survive a hard stop of the primary, and the same string reaches the promoted standby.
. "$(dirname "$0")/common.sh"
HA="$ROOT/scripts/pg-ha.sh"
trap '"$HA" destroy; rm -rf "$WORK"' EXIT

"$HA" start
eval "$("$HA" env)"
q() { psql -X -q -tA -v ON_ERROR_STOP=1 -d "$ORVIX_HA_CONNINFO" -c "$1"; }

q "create table pedido (id int primary key, valor numeric(15,2) not null)"
for lote in 0 1 2 3; do
  q "insert into pedido select g, g * 1.5 from generate_series($lote * 250 + 1, $lote * 250 + 250) g"
done
[ "$(q "select inet_server_port()")" = "$ORVIX_HA_PRIMARY_PORT" ] || fail "writes did not go to the primary"
want=$(q "select count(*) || '/' || sum(valor) from pedido")

"$HA" stop-primary
# Only the read-only standby is left: a read-write connection must not land on it.
if q "select 1" 2>/dev/null; then fail "connected read-write while only the standby was up"; fi

"$HA" promote
[ "$(q "select inet_server_port() || ' ' || pg_is_in_recovery()")" = "$ORVIX_HA_STANDBY_PORT false" ] \
  || fail "the connection string did not reach the promoted standby"
[ "$(q "select count(*) || '/' || sum(valor) from pedido")" = "$want" ] || fail "committed rows were lost"
q "insert into pedido values (1001, 1)" >/dev/null
echo "ok: failover"
