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

-- Existing tax types keep the class their description gave them until now: CSLL together with
-- COFINS or PIS/PASEP (or IVA) is the aggregated withholding.
update orvix_fis.tipo_imposto
   set tributo_reinf = case
        when upper(descricao) like '%IVA%'
          or (upper(descricao) like '%CSLL%'
              and (upper(descricao) like '%COFINS%' or upper(descricao) like '%PIS%'
                   or upper(descricao) like '%PASEP%')) then 'AGREG'
        when upper(descricao) like '%IR%' then 'IR'
        when upper(descricao) like '%CSLL%' then 'CSLL'
        when upper(descricao) like '%COFINS%' then 'COFINS'
        when upper(descricao) like '%PIS%' or upper(descricao) like '%PASEP%' then 'PP'
    end
 where retencao_fonte = 1;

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

