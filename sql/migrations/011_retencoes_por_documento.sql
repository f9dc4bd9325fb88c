-- R-4010/R-4020 detail rows: one row per invoice and nature of income carrying every
-- withholding of that invoice, so that each payment (and its gross amount) is declared once.
-- Withheld taxes are classified by an explicit code of the tax type instead of its
-- description, so that a renamed tax type keeps its class.
set client_encoding = 'UTF8';

alter table orvix_fis.tipo_imposto
    add column tributo_reinf varchar(6)
        constraint tipo_imposto_tributo_reinf_ck check (tributo_reinf in ('IR', 'CSLL', 'COFINS', 'PP', 'AGREG'));
comment on column orvix_fis.tipo_imposto.tributo_reinf is
    'Withholding the tax type is declared as in R-4010/R-4020: IR, CSLL, COFINS, PP (PIS/PASEP) or '
    'AGREG (CSLL, COFINS and PIS/PASEP withheld together); null = not declared there (INSS, ISS)';

-- Existing tax types keep the class their description gave them until now.
update orvix_fis.tipo_imposto
   set tributo_reinf = pkg_reinf_apuracao.classe_imposto(descricao)
 where retencao_fonte = 1;

drop function pkg_reinf_apuracao.retencoes_periodo(numeric, text);
drop function pkg_reinf_apuracao.classe_imposto(text);

-- Rows written per tax type before are merged into the row of their invoice and nature.
with grupos as materialized (
    select min(id_reinf_4010) as manter, id_reinf_apuracao, sequencial_nota_entrada, codigo_natureza_rendimento,
           sum(rendimento_tributavel) as rendimento_tributavel, sum(valor_ir) as valor_ir
      from orvix_fis.reinf_4010
     group by id_reinf_apuracao, sequencial_nota_entrada, codigo_natureza_rendimento
    having count(*) > 1
), somados as (
    update orvix_fis.reinf_4010 r
       set rendimento_tributavel = g.rendimento_tributavel, valor_ir = g.valor_ir
      from grupos g where r.id_reinf_4010 = g.manter
)
delete from orvix_fis.reinf_4010 r
 using grupos g
 where r.id_reinf_apuracao = g.id_reinf_apuracao and r.sequencial_nota_entrada = g.sequencial_nota_entrada
   and r.codigo_natureza_rendimento is not distinct from g.codigo_natureza_rendimento
   and r.id_reinf_4010 <> g.manter;

with grupos as materialized (
    select min(id_reinf_4020) as manter, id_reinf_apuracao, sequencial_nota_entrada, codigo_natureza_rendimento,
           sum(base_ir) as base_ir, sum(valor_ir) as valor_ir, sum(base_agregado) as base_agregado,
           sum(valor_agregado) as valor_agregado, sum(base_csll) as base_csll, sum(valor_csll) as valor_csll,
           sum(base_cofins) as base_cofins, sum(valor_cofins) as valor_cofins,
           sum(base_pis_pasep) as base_pis_pasep, sum(valor_pis_pasep) as valor_pis_pasep
      from orvix_fis.reinf_4020
     group by id_reinf_apuracao, sequencial_nota_entrada, codigo_natureza_rendimento
    having count(*) > 1
), somados as (
    update orvix_fis.reinf_4020 r
       set base_ir = g.base_ir, valor_ir = g.valor_ir, base_agregado = g.base_agregado,
           valor_agregado = g.valor_agregado, base_csll = g.base_csll, valor_csll = g.valor_csll,
           base_cofins = g.base_cofins, valor_cofins = g.valor_cofins, base_pis_pasep = g.base_pis_pasep,
           valor_pis_pasep = g.valor_pis_pasep
      from grupos g where r.id_reinf_4020 = g.manter
)
delete from orvix_fis.reinf_4020 r
 using grupos g
 where r.id_reinf_apuracao = g.id_reinf_apuracao and r.sequencial_nota_entrada = g.sequencial_nota_entrada
   and r.codigo_natureza_rendimento is not distinct from g.codigo_natureza_rendimento
   and r.id_reinf_4020 <> g.manter;

alter table orvix_fis.reinf_4010 add constraint reinf_4010_documento_uk
    unique nulls not distinct (id_reinf_apuracao, sequencial_nota_entrada, codigo_natureza_rendimento);
alter table orvix_fis.reinf_4020 add constraint reinf_4020_documento_uk
    unique nulls not distinct (id_reinf_apuracao, sequencial_nota_entrada, codigo_natureza_rendimento);
comment on column orvix_fis.reinf_4010.codigo_tipo_imposto is
    'Main withheld tax of the row (the income tax type); the row carries every withholding of its invoice and nature';
comment on column orvix_fis.reinf_4020.codigo_tipo_imposto is
    'Main withheld tax of the row: IR when withheld, else the aggregated, CSLL, COFINS, PIS/PASEP withholding; '
    'the row carries every withholding of its invoice and nature';

-- Payments of the month to persons (p_tipo_entidade 'F', income tax only) or firms ('J'):
-- the invoices paid in the assessment's month by its establishments, one row per invoice and
-- nature of income with the sums of its withheld taxes by class. Invoice and nature pairs that
-- a row of the assessment still carries (a sent event's) are left out.
create function pkg_reinf_apuracao.pagamentos_periodo(p_id_reinf_apuracao numeric, p_tipo_entidade text)
returns table (sequencial_nota_entrada bigint, codigo_empresa bigint, codigo_fornecedor bigint, data date,
               codigo_natureza_rendimento integer, codigo_tipo_imposto integer, valor_bruto numeric,
               base_ir numeric, valor_ir numeric, base_agregado numeric, valor_agregado numeric,
               base_csll numeric, valor_csll numeric, base_cofins numeric, valor_cofins numeric,
               base_pis_pasep numeric, valor_pis_pasep numeric)
language plpgsql stable as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.apuracao(p_id_reinf_apuracao);
    v_estabelecimentos bigint[] := array(select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa));
begin
    return query
    select n.sequencial_nota_entrada, n.codigo_empresa, n.codigo_fornecedor, n.data_pagamento,
           t.codigo_natureza_rendimento,
           (array_agg(t.codigo_tipo_imposto
                      order by array_position(array['IR', 'AGREG', 'CSLL', 'COFINS', 'PP']::varchar[], ti.tributo_reinf),
                               t.codigo_tipo_imposto))[1],
           n.valor_total,
           coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'IR'), 0),
           coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'IR'), 0),
           coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'AGREG'), 0),
           coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'AGREG'), 0),
           coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'CSLL'), 0),
           coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'CSLL'), 0),
           coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'COFINS'), 0),
           coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'COFINS'), 0),
           coalesce(sum(t.base_calculo) filter (where ti.tributo_reinf = 'PP'), 0),
           coalesce(sum(t.imposto_creditado) filter (where ti.tributo_reinf = 'PP'), 0)
      from orvix_mat.nota_entrada n
      join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
      join orvix_ven.entidade en on en.id_entidade = f.id_entidade and en.tipo_entidade = p_tipo_entidade
      join orvix_mat.tributacao_entrada t on t.sequencial_nota_entrada = n.sequencial_nota_entrada
      join orvix_fis.tipo_imposto ti on ti.codigo_tipo_imposto = t.codigo_tipo_imposto
     where n.codigo_empresa = any (v_estabelecimentos)
       and n.data_pagamento >= v_apuracao.data_inicial
       and n.data_pagamento < (v_apuracao.data_inicial + interval '1 month')::date
       and n.situacao = 'N'
       and ti.retencao_fonte = 1
       and (ti.tributo_reinf = 'IR' or (p_tipo_entidade = 'J' and ti.tributo_reinf is not null))
       and not exists (select 1 from orvix_fis.reinf_4010 r
                        where r.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
                          and r.sequencial_nota_entrada = n.sequencial_nota_entrada
                          and r.codigo_natureza_rendimento is not distinct from t.codigo_natureza_rendimento)
       and not exists (select 1 from orvix_fis.reinf_4020 r
                        where r.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
                          and r.sequencial_nota_entrada = n.sequencial_nota_entrada
                          and r.codigo_natureza_rendimento is not distinct from t.codigo_natureza_rendimento)
     group by n.sequencial_nota_entrada, t.codigo_natureza_rendimento;
end $$;

-- R-4010: income tax withheld from persons on the invoices paid in the month; one row per
-- invoice and nature of income, one event per establishment and beneficiary.
create or replace procedure pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4010');
    delete from orvix_fis.reinf_4010
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null;

    with pagamentos as materialized (
        select * from pkg_reinf_apuracao.pagamentos_periodo(v_apuracao.id_reinf_apuracao, 'F')
    ), grupos as materialized (
        select g.codigo_empresa, g.codigo_fornecedor, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select distinct codigo_empresa, codigo_fornecedor from pagamentos order by 1, 2) g
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R4010', 'N', 'NE' from grupos
    )
    insert into orvix_fis.reinf_4010 (id_reinf_4010, id_reinf_apuracao, id_reinf_evento, codigo_empresa,
        codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento,
        valor_bruto, rendimento_tributavel, valor_ir)
    select nextval('orvix_fis.sq_reinf_4010'), v_apuracao.id_reinf_apuracao, g.id_reinf_evento, p.codigo_empresa,
           p.codigo_tipo_imposto, p.sequencial_nota_entrada, p.data, p.codigo_fornecedor,
           p.codigo_natureza_rendimento, p.valor_bruto, p.base_ir, p.valor_ir
      from pagamentos p
      join grupos g on g.codigo_empresa = p.codigo_empresa and g.codigo_fornecedor = p.codigo_fornecedor
     order by p.codigo_empresa, p.codigo_fornecedor, p.data, p.sequencial_nota_entrada, p.codigo_natureza_rendimento;
end $$;

-- R-4020: IR, CSLL, COFINS, PIS/PASEP and aggregated withholding on the invoices of firms
-- paid in the month; one row per invoice and nature of income with every withholding in its
-- pair of columns, one event per establishment and beneficiary.
create or replace procedure pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4020');
    delete from orvix_fis.reinf_4020
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null;

    with pagamentos as materialized (
        select * from pkg_reinf_apuracao.pagamentos_periodo(v_apuracao.id_reinf_apuracao, 'J')
    ), grupos as materialized (
        select g.codigo_empresa, g.codigo_fornecedor, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select distinct codigo_empresa, codigo_fornecedor from pagamentos order by 1, 2) g
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R4020', 'N', 'NE' from grupos
    )
    insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, id_reinf_evento, codigo_empresa,
        codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento,
        valor_bruto, base_ir, valor_ir, base_agregado, valor_agregado, base_csll, valor_csll,
        base_cofins, valor_cofins, base_pis_pasep, valor_pis_pasep)
    select nextval('orvix_fis.sq_reinf_4020'), v_apuracao.id_reinf_apuracao, g.id_reinf_evento, p.codigo_empresa,
           p.codigo_tipo_imposto, p.sequencial_nota_entrada, p.data, p.codigo_fornecedor,
           p.codigo_natureza_rendimento, p.valor_bruto, p.base_ir, p.valor_ir, p.base_agregado, p.valor_agregado,
           p.base_csll, p.valor_csll, p.base_cofins, p.valor_cofins, p.base_pis_pasep, p.valor_pis_pasep
      from pagamentos p
      join grupos g on g.codigo_empresa = p.codigo_empresa and g.codigo_fornecedor = p.codigo_fornecedor
     order by p.codigo_empresa, p.codigo_fornecedor, p.data, p.sequencial_nota_entrada, p.codigo_natureza_rendimento;
end $$;
