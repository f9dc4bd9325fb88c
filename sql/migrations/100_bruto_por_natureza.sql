-- The gross amount each R-4010/R-4020 row declares. An invoice withheld under two natures of
-- income is declared once: its rows share its gross amount (by default in proportion to each
-- nature's withheld base), and the shares of an invoice add up to its total. Editable per row.
set client_encoding = 'UTF8';

alter table orvix_fis.reinf_4010 add column valor_bruto_natureza numeric(15,2);
alter table orvix_fis.reinf_4020 add column valor_bruto_natureza numeric(15,2);
comment on column orvix_fis.reinf_4010.valor_bruto_natureza is
    'Parte do valor bruto do documento declarada nesta natureza de rendimento';
comment on column orvix_fis.reinf_4020.valor_bruto_natureza is
    'Parte do valor bruto do documento declarada nesta natureza de rendimento';

-- Existing rows get the same split as new ones: in proportion to each nature's withheld base,
-- the rounding remainder on the last nature of the invoice.
with partes as (
    select id_reinf_4010 as id, id_reinf_apuracao, sequencial_nota_entrada, valor_bruto,
           case when sum(rendimento_tributavel) over w > 0 then round(valor_bruto * rendimento_tributavel / sum(rendimento_tributavel) over w, 2)
                else round(valor_bruto / count(*) over w, 2) end as parte,
           row_number() over (w order by codigo_natureza_rendimento nulls last, id_reinf_4010) as ordem,
           count(*) over w as quantas
      from orvix_fis.reinf_4010
    window w as (partition by id_reinf_apuracao, sequencial_nota_entrada)
), rateio as (
    select id, case when ordem = quantas
                    then valor_bruto - (sum(parte) over (partition by id_reinf_apuracao, sequencial_nota_entrada) - parte)
                    else parte end as valor
      from partes
)
update orvix_fis.reinf_4010 r set valor_bruto_natureza = rateio.valor
  from rateio where r.id_reinf_4010 = rateio.id;

with partes as (
    select id_reinf_4020 as id, id_reinf_apuracao, sequencial_nota_entrada, valor_bruto,
           case when sum(greatest(base_ir, base_agregado, base_csll, base_cofins, base_pis_pasep)) over w > 0 then round(valor_bruto * greatest(base_ir, base_agregado, base_csll, base_cofins, base_pis_pasep) / sum(greatest(base_ir, base_agregado, base_csll, base_cofins, base_pis_pasep)) over w, 2)
                else round(valor_bruto / count(*) over w, 2) end as parte,
           row_number() over (w order by codigo_natureza_rendimento nulls last, id_reinf_4020) as ordem,
           count(*) over w as quantas
      from orvix_fis.reinf_4020
    window w as (partition by id_reinf_apuracao, sequencial_nota_entrada)
), rateio as (
    select id, case when ordem = quantas
                    then valor_bruto - (sum(parte) over (partition by id_reinf_apuracao, sequencial_nota_entrada) - parte)
                    else parte end as valor
      from partes
)
update orvix_fis.reinf_4020 r set valor_bruto_natureza = rateio.valor
  from rateio where r.id_reinf_4020 = rateio.id;
