-- Official EFD-Reinf code tables (sql/refdata, taken unchanged from the Receita's Anexo I and
-- layouts 2.1.2), the host's tax types, and the views the module reads.
set client_encoding = 'UTF8';

create temp table csv_codigo_descricao (codigo text, descricao text) on commit drop;

\copy csv_codigo_descricao from 'refdata/classificacao_servicos.csv' with (format csv, header true)
insert into orvix_fis.reinf_classificacao_servicos (codigo, descricao)
select codigo::integer, descricao from csv_codigo_descricao;
truncate csv_codigo_descricao;

\copy csv_codigo_descricao from 'refdata/ind_com.csv' with (format csv, header true)
insert into orvix_fis.reinf_indicativo_comercializacao (codigo, descricao)
select codigo::smallint, descricao from csv_codigo_descricao;
truncate csv_codigo_descricao;

\copy csv_codigo_descricao from 'refdata/cod_ajuste.csv' with (format csv, header true)
insert into orvix_fis.reinf_codigo_ajuste (codigo, descricao)
select codigo::smallint, descricao from csv_codigo_descricao;
truncate csv_codigo_descricao;

\copy csv_codigo_descricao from 'refdata/tp_proc.csv' with (format csv, header true)
insert into orvix_fis.reinf_tipo_processo (codigo, descricao)
select codigo::smallint, descricao from csv_codigo_descricao;
truncate csv_codigo_descricao;

\copy csv_codigo_descricao from 'refdata/ind_autoria.csv' with (format csv, header true)
insert into orvix_fis.reinf_autoria_acao (codigo, descricao)
select codigo::smallint, descricao from csv_codigo_descricao;
truncate csv_codigo_descricao;

create temp table csv_classificacao_tributaria (codigo text, descricao text, tp_insc text) on commit drop;
\copy csv_classificacao_tributaria from 'refdata/classificacao_tributaria.csv' with (format csv, header true)
insert into orvix_fis.reinf_classificacao_tributaria (codigo, descricao, tp_insc_contribuinte)
select codigo, descricao, tp_insc::smallint from csv_classificacao_tributaria;

create temp table csv_ind_susp (codigo text, descricao text, tp_proc text) on commit drop;
\copy csv_ind_susp from 'refdata/ind_susp.csv' with (format csv, header true)
insert into orvix_fis.reinf_indicativo_suspensao (codigo, descricao, tp_proc_permitido)
select codigo::smallint, descricao, tp_proc from csv_ind_susp;

create temp table csv_ind_aquis (codigo text, descricao text, tp_insc text, declarante_pf text) on commit drop;
\copy csv_ind_aquis from 'refdata/ind_aquis.csv' with (format csv, header true)
insert into orvix_fis.reinf_indicativo_aquisicao (codigo, descricao, tp_insc_prod_permitido, permitido_declarante_pf)
select codigo::smallint, descricao, tp_insc::smallint, declarante_pf from csv_ind_aquis;

create temp table csv_atividade (codigo text, descricao text, ncm text, aliquota text, codigo_receita text,
    inicio text, fim text, nota text) on commit drop;
\copy csv_atividade from 'refdata/atividades_cprb.csv' with (format csv, header true)
insert into orvix_fis.reinf_atividade_cprb (codigo, descricao, ncm, aliquota, codigo_receita, inicio_vigencia, fim_vigencia)
select codigo, nullif(descricao, ''), nullif(ncm, ''), aliquota::numeric, codigo_receita, inicio::date, nullif(fim, '')::date
  from csv_atividade;

create temp table csv_pais (codigo text, nome text, data_inicio text, data_fim text) on commit drop;
\copy csv_pais from 'refdata/paises.csv' with (format csv, header true)
insert into orvix_fis.pais (id_pais, nome, codigo_siscomex, data_inicio, data_fim)
select codigo::bigint, nome, codigo, nullif(data_inicio, '')::date, nullif(data_fim, '')::date from csv_pais;
do $$ begin perform setval('orvix_fis.sq_pais', (select max(id_pais) from orvix_fis.pais)); end $$;

create temp table csv_grupo (grupo text, descricao text, quantidade text) on commit drop;
\copy csv_grupo from 'refdata/natureza_rendimentos_grupos.csv' with (format csv, header true)
insert into orvix_fis.natureza_rendimentos_grupo (grupo, descricao)
select grupo::integer, descricao from csv_grupo;

create temp table csv_natureza (codigo text, grupo text, descricao text, fci text, decimo_terceiro text, rra text,
    ded text, isento text, pais_pf text, pais_pj text, declarante text, tributos text, tributo_ir text,
    tributo_csll text, tributo_cofins text, tributo_pp text, tributo_agreg text, observacao text,
    nota_extracao text) on commit drop;
\copy csv_natureza from 'refdata/natureza_rendimentos.csv' with (format csv, header true)
insert into orvix_fis.natureza_rendimentos (codigo_natureza_rendimento, descricao, grupo, tributo, declarante,
    fci, decimo_terceiro, rra, tipos_deducao, tipos_isencao, pais_exterior_pf, pais_exterior_pj, observacao, ativa)
select codigo::integer, descricao, grupo::integer, nullif(tributos, ''),
       case declarante when 'PJ/PF' then 'A' when 'PF/PJ' then 'A' when '' then null else declarante end,
       fci, decimo_terceiro, nullif(rra, ''), nullif(ded, ''), nullif(isento, ''),
       nullif(pais_pf, ''), nullif(pais_pj, ''), nullif(observacao, ''), 1
  from csv_natureza;

-- Tax types of the host. Descriptions begin with the tax name the natures' "tributo" list uses.
insert into orvix_fis.tipo_imposto (codigo_tipo_imposto, descricao, sigla, retencao_fonte) values
    (1, 'ICMS', 'ICMS', 0),
    (2, 'IPI', 'IPI', 0),
    (3, 'ISS', 'ISS', 0),
    (4, 'INSS - Retenção previdenciária (cessão de mão de obra)', 'INSS', 1),
    (5, 'IRRF - Imposto de Renda Retido na Fonte', 'IRRF', 1),
    (6, 'CSLL - Contribuição Social sobre o Lucro Líquido', 'CSLL', 1),
    (7, 'COFINS - Contribuição para o Financiamento da Seguridade Social', 'COFINS', 1),
    (8, 'PIS/PASEP', 'PIS', 1),
    (9, 'CSRF - CSLL/COFINS/PIS/PASEP retenção agregada', 'CSRF', 1);
do $$ begin perform setval('orvix_fis.sq_tipo_imposto', 9); end $$;

-- The taxes each nature admits, from the nature table's tax columns.
insert into orvix_fis.natureza_rendimentos_impostos (codigo_natureza_rendimento, codigo_tipo_imposto)
select n.codigo::integer, t.codigo_tipo_imposto
  from csv_natureza n
  join (values ('IR', 5), ('CSLL', 6), ('COFINS', 7), ('PP', 8), ('AGREG', 9)) as t(tributo, codigo_tipo_imposto)
    on (t.tributo = 'IR' and n.tributo_ir = 'S') or (t.tributo = 'CSLL' and n.tributo_csll = 'S')
    or (t.tributo = 'COFINS' and n.tributo_cofins = 'S') or (t.tributo = 'PP' and n.tributo_pp = 'S')
    or (t.tributo = 'AGREG' and n.tributo_agreg = 'S');

-- Views named by the module.
create view orvix_fis.v_classificacao_tributaria as
select codigo, descricao from orvix_fis.reinf_classificacao_tributaria;

create view orvix_fis.v_reinf_classificacao_servicos as
select codigo, descricao from orvix_fis.reinf_classificacao_servicos;

create view orvix_fis.v_reinf_indicativo_suspensao as
select codigo, descricao from orvix_fis.reinf_indicativo_suspensao;

create view orvix_fis.v_indicativo_comercializacao as
select codigo, descricao from orvix_fis.reinf_indicativo_comercializacao;

create view orvix_fis.v_reinf_2060_ajuste as
select codigo, descricao from orvix_fis.reinf_codigo_ajuste;

