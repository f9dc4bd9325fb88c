#!/usr/bin/env bash
# Assessment package benchmark: a generated month of N purchase-invoice items (month.sql: 4 items
# per invoice, one with social-security withholding; IR and aggregated CSRF withheld on every
# invoice) in a scratch database. Each assessment procedure (first run, and a re-run that
# replaces the unsent rows) is timed next to one INSERT ... SELECT that writes the same detail
# rows into the same table, with its constraints, indexes and foreign keys, in the same run.
#   bench/package/run.sh [ITEMS ...]      default: 10000 100000
# Prints one line per step; the "ratio" column is the step's time over the insert's.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$ROOT/scripts/pg.sh" start >/dev/null
eval "$("$ROOT/scripts/pg.sh" env)"
"$ROOT/scripts/db.sh" templates >/dev/null

SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(10000 100000)
DB="bench_pkg_$$"
psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
cleanup() { psql_q -d postgres -c "drop database if exists \"$DB\" with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT

printf '%-8s %-30s %9s %10s %7s\n' items step seconds rows/s ratio
for n in "${SIZES[@]}"; do
    cleanup
    psql_q -d postgres -c "create database \"$DB\" template orvix_tmpl" >/dev/null
    psql_q -d "$DB" -v itens="$n" -f "$ROOT/bench/package/month.sql"
    psql_q -d "$DB" -v itens="$n" <<'SQL'
\pset tuples_only on
\pset format unaligned
-- The baseline's rows hang on one event row of their own, removed (with them) after timing.
insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
values (900000000, 1, 'R2010', 'N', 'NE'), (900000001, 1, 'R4020', 'N', 'NE');

create function pg_temp.segundos(p_comando text) returns numeric
language plpgsql as $$
declare
    v_inicio timestamptz := clock_timestamp();
begin
    execute p_comando;
    return extract(epoch from clock_timestamp() - v_inicio);
end $$;

create function pg_temp.linha(p_passo text, p_segundos numeric, p_linhas bigint, p_base numeric) returns text
language sql as $$
    select format('%-8s %-30s %9s %10s %7s', current_setting('bench.itens'), p_passo,
                  to_char(p_segundos, 'FM9990.000'), round(p_linhas / greatest(p_segundos, 0.000001)),
                  to_char(p_segundos / greatest(p_base, 0.000001), 'FM9990.00'))
$$;

-- Times the baseline, removes its rows, then times the procedure twice.
create function pg_temp.medir(p_evento text, p_insert text, p_procedimento text, p_tabela text) returns setof text
language plpgsql as $$
declare
    v_base numeric;
    v_segundos numeric;
    v_linhas bigint;
begin
    v_base := pg_temp.segundos(p_insert);
    execute format('select count(*) from %s', p_tabela) into v_linhas;
    return next pg_temp.linha('insert-select ' || p_evento, v_base, v_linhas, v_base);
    execute format('delete from %s', p_tabela);
    v_segundos := pg_temp.segundos('call pkg_reinf_apuracao.' || p_procedimento || '(1)');
    execute format('select count(*) from %s', p_tabela) into v_linhas;
    return next pg_temp.linha(upper(p_procedimento), v_segundos, v_linhas, v_base);
    v_segundos := pg_temp.segundos('call pkg_reinf_apuracao.' || p_procedimento || '(1)');
    return next pg_temp.linha('  again (replaces unsent)', v_segundos, v_linhas, v_base);
end $$;
select set_config('bench.itens', :'itens', false) \g /dev/null

select pg_temp.medir('R-2010',
    $$insert into orvix_fis.reinf_servicos_tomados (id_reinf_servicos_tomados, id_reinf_apuracao, id_reinf_evento,
                                                   sequencial_item_entrada)
      select i.sequencial_item_entrada, 1, 900000000, i.sequencial_item_entrada
        from orvix_mat.nota_entrada n join orvix_mat.item_entrada i using (sequencial_nota_entrada)
       where n.data_emissao >= date '2026-11-01' and n.data_emissao < date '2026-12-01'$$,
    'apurarservicostomados', 'orvix_fis.reinf_servicos_tomados');
select pg_temp.medir('R-4020',
    $$insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, id_reinf_evento, codigo_empresa,
          codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento,
          valor_bruto, base_ir, valor_ir, base_agregado, valor_agregado)
      select min(t.id_tributacao_entrada), 1, 900000001, n.codigo_empresa, min(t.codigo_tipo_imposto),
             n.sequencial_nota_entrada, n.data_pagamento, n.codigo_fornecedor, t.codigo_natureza_rendimento,
             n.valor_total,
             sum(t.base_calculo) filter (where t.codigo_tipo_imposto = 5),
             sum(t.imposto_creditado) filter (where t.codigo_tipo_imposto = 5),
             sum(t.base_calculo) filter (where t.codigo_tipo_imposto = 9),
             sum(t.imposto_creditado) filter (where t.codigo_tipo_imposto = 9)
        from orvix_mat.nota_entrada n join orvix_mat.tributacao_entrada t using (sequencial_nota_entrada)
       where n.data_pagamento >= date '2026-11-01' and n.data_pagamento < date '2026-12-01'
       group by n.sequencial_nota_entrada, t.codigo_natureza_rendimento$$,
    'apurarcreditopessoajuridica', 'orvix_fis.reinf_4020');
SQL
done
