#!/usr/bin/env bash
# Assessment package benchmark: a generated month of N purchase-invoice items (4 items per
# invoice, one with social-security withholding; IR and aggregated CSRF withheld on every
# invoice) in a scratch database, then the time of APURARSERVICOSTOMADOS and of
# APURARCREDITOPESSOAJURIDICA (first assessment and a re-assessment that replaces the unsent
# rows) next to a bare INSERT...SELECT of the same rows into a plain table.
#   bench/package/run.sh [ITEMS ...]      default: 10000 100000
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$ROOT/scripts/pg.sh" start
eval "$("$ROOT/scripts/pg.sh" env)"
"$ROOT/scripts/db.sh" templates >/dev/null

SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(10000 100000)
DB="bench_pkg_$$"
psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
cleanup() { psql_q -d postgres -c "drop database if exists \"$DB\" with (force)" >/dev/null 2>&1 || true; }
trap cleanup EXIT

printf '%-8s %-28s %10s %12s\n' items step seconds rows/s
for n in "${SIZES[@]}"; do
    cleanup
    psql_q -d postgres -c "create database \"$DB\" template orvix_tmpl" >/dev/null
    psql_q -d "$DB" -v itens="$n" <<'SQL'
\set QUIET on
\pset tuples_only on
\pset format unaligned
insert into orvix_fis.empresa (codigo_empresa, razao_social, cgc, uf)
values (1, 'BENCH MATRIZ', '11.222.333/0001-81', 'SP'), (2, 'BENCH FILIAL', '11.222.333/0002-62', 'SP');
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf)
select s, s, 'J', 'FORNECEDOR ' || s, lpad(s::text, 8, '0') || '000100', 'SP' from generate_series(1, 500) s;
insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social)
select s, s, lpad(s::text, 8, '0') || '000100', 'FORNECEDOR ' || s from generate_series(1, 500) s;
insert into orvix_mat.material (codigo_material, nome, tipo) values (1, 'SERVICO', 'S'), (2, 'MATERIAL', 'P');
insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada,
        data_emissao, data_entrada, data_pagamento, valor_total)
select s, 1 + s % 2, 1 + s % 500, s, date '2026-11-01' + s % 30, date '2026-11-01' + s % 30,
       date '2026-11-01' + s % 30, 4000.00
  from generate_series(1, :itens / 4) s;
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
        valor_total, codigo_tipo_servico, prev_possui_contribuicao, prev_base_calculo, prev_retencao_principal)
select (n - 1) * 4 + k, n, k, case when k = 1 then 1 else 2 end, 1000.00,
       case when k = 1 then 100000001 end, case when k = 1 then 1 else 0 end,
       case when k = 1 then 1000.00 end, case when k = 1 then 110.00 end
  from generate_series(1, :itens / 4) n, generate_series(1, 4) k;
insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
        base_calculo, aliquota, imposto_creditado, codigo_natureza_rendimento)
select (n - 1) * 2 + k, n, case k when 1 then 5 else 9 end, 4000.00, case k when 1 then 1 else 4.65 end,
       case k when 1 then 40.00 else 186.00 end, 15043
  from generate_series(1, :itens / 4) n, generate_series(1, 2) k;
insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial) values (1, 1, date '2026-11-01');
create table public.bench_copia (like orvix_fis.reinf_servicos_tomados including defaults);
create table public.bench_copia_4020 (like orvix_fis.reinf_4020 including defaults);
analyze;

create function pg_temp.medir(p_passo text, p_comando text, p_linhas text) returns text
language plpgsql as $$
declare
    v_inicio timestamptz := clock_timestamp();
    v_segundos numeric;
    v_linhas bigint;
begin
    execute p_comando;
    v_segundos := extract(epoch from clock_timestamp() - v_inicio);
    execute p_linhas into v_linhas;
    return format('%-8s %-28s %10s %12s', current_setting('bench.itens'), p_passo,
                  to_char(v_segundos, 'FM9990.000'), round(v_linhas / greatest(v_segundos, 0.000001)));
end $$;
select set_config('bench.itens', :'itens', false) \g /dev/null

select pg_temp.medir('insert-select R-2010 lines',
    $$insert into public.bench_copia (id_reinf_servicos_tomados, id_reinf_apuracao, id_reinf_evento, sequencial_item_entrada)
      select i.sequencial_item_entrada, 1, n.codigo_fornecedor, i.sequencial_item_entrada
        from orvix_mat.nota_entrada n join orvix_mat.item_entrada i using (sequencial_nota_entrada)
       where n.data_emissao >= date '2026-11-01' and n.data_emissao < date '2026-12-01'$$,
    'select count(*) from public.bench_copia');
select pg_temp.medir('APURARSERVICOSTOMADOS',
    'call pkg_reinf_apuracao.apurarservicostomados(1)', 'select count(*) from orvix_fis.reinf_servicos_tomados');
select pg_temp.medir('  again (replaces unsent)',
    'call pkg_reinf_apuracao.apurarservicostomados(1)', 'select count(*) from orvix_fis.reinf_servicos_tomados');
select pg_temp.medir('insert-select R-4020 rows',
    $$insert into public.bench_copia_4020 (id_reinf_4020, id_reinf_apuracao, codigo_empresa, codigo_tipo_imposto,
          sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento, valor_bruto, base_ir, valor_ir,
          base_agregado, valor_agregado)
      select min(t.id_tributacao_entrada), 1, n.codigo_empresa, min(t.codigo_tipo_imposto), n.sequencial_nota_entrada,
             n.data_pagamento, n.codigo_fornecedor, t.codigo_natureza_rendimento, n.valor_total,
             sum(t.base_calculo) filter (where t.codigo_tipo_imposto = 5),
             sum(t.imposto_creditado) filter (where t.codigo_tipo_imposto = 5),
             sum(t.base_calculo) filter (where t.codigo_tipo_imposto = 9),
             sum(t.imposto_creditado) filter (where t.codigo_tipo_imposto = 9)
        from orvix_mat.nota_entrada n join orvix_mat.tributacao_entrada t using (sequencial_nota_entrada)
       where n.data_pagamento >= date '2026-11-01' and n.data_pagamento < date '2026-12-01'
       group by n.sequencial_nota_entrada, t.codigo_natureza_rendimento$$,
    'select count(*) from public.bench_copia_4020');
select pg_temp.medir('APURARCREDITOPESSOAJURIDICA',
    'call pkg_reinf_apuracao.apurarcreditopessoajuridica(1)', 'select count(*) from orvix_fis.reinf_4020');
select pg_temp.medir('  again (replaces unsent)',
    'call pkg_reinf_apuracao.apurarcreditopessoajuridica(1)', 'select count(*) from orvix_fis.reinf_4020');
SQL
done
