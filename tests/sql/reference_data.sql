-- The official code tables hold exactly the codes of the CSV files they were loaded from, and
-- the derived data (tax pairs, versions, settings) is consistent.
set client_encoding = 'UTF8';

create temp table csv_linha (arquivo text default 'x', linha text);
\copy csv_linha (linha) from 'refdata/natureza_rendimentos.csv'
update csv_linha set arquivo = 'natureza_rendimentos' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/natureza_rendimentos_grupos.csv'
update csv_linha set arquivo = 'natureza_rendimentos_grupos' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/classificacao_tributaria.csv'
update csv_linha set arquivo = 'classificacao_tributaria' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/classificacao_servicos.csv'
update csv_linha set arquivo = 'classificacao_servicos' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/atividades_cprb.csv'
update csv_linha set arquivo = 'atividades_cprb' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/ind_susp.csv'
update csv_linha set arquivo = 'ind_susp' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/ind_com.csv'
update csv_linha set arquivo = 'ind_com' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/ind_aquis.csv'
update csv_linha set arquivo = 'ind_aquis' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/cod_ajuste.csv'
update csv_linha set arquivo = 'cod_ajuste' where arquivo = 'x';
\copy csv_linha (linha) from 'refdata/paises.csv'
update csv_linha set arquivo = 'paises' where arquivo = 'x';

-- First field of every data line (codes are never quoted).
create temp view csv_codigo as
select arquivo, split_part(linha, ',', 1) as codigo
  from csv_linha
 where split_part(linha, ',', 1) not in ('codigo', 'grupo');

do $$
declare
    c record;
    v_diferenca text;
begin
    for c in select * from (values
            ('natureza_rendimentos', 'select codigo_natureza_rendimento::text from orvix_fis.natureza_rendimentos'),
            ('natureza_rendimentos_grupos', 'select grupo::text from orvix_fis.natureza_rendimentos_grupo'),
            ('classificacao_tributaria', 'select codigo from orvix_fis.v_classificacao_tributaria'),
            ('classificacao_servicos', 'select codigo::text from orvix_fis.v_reinf_classificacao_servicos'),
            ('atividades_cprb', 'select codigo from orvix_fis.reinf_atividade_cprb'),
            ('ind_susp', 'select lpad(codigo::text, 2, ''0'') from orvix_fis.v_reinf_indicativo_suspensao'),
            ('ind_com', 'select codigo::text from orvix_fis.v_indicativo_comercializacao'),
            ('ind_aquis', 'select codigo::text from orvix_fis.reinf_indicativo_aquisicao'),
            ('cod_ajuste', 'select codigo::text from orvix_fis.v_reinf_2060_ajuste'),
            ('paises', 'select codigo_siscomex from orvix_fis.pais')) as t(arquivo, consulta)
    loop
        execute format('select string_agg(codigo, '','') from ((select codigo from csv_codigo where arquivo = %L
                          except all %s) union all (%s except all select codigo from csv_codigo where arquivo = %L)) d',
                       c.arquivo, c.consulta, c.consulta, c.arquivo)
           into v_diferenca;
        if v_diferenca is not null then
            raise exception '% differs from its CSV in codes %', c.arquivo, v_diferenca;
        end if;
    end loop;
end $$;

-- Every nature's group is the one printed in the table, and its admitted taxes follow its
-- "tributo" list (Agreg = the aggregated withholding).
do $$
declare
    v_erro text;
begin
    select string_agg(codigo_natureza_rendimento::text, ',') into v_erro
      from orvix_fis.natureza_rendimentos
     where grupo <> codigo_natureza_rendimento / 1000;
    if v_erro is not null then raise exception 'natures in a foreign group: %', v_erro; end if;

    select string_agg(n.codigo_natureza_rendimento::text, ',') into v_erro
      from orvix_fis.natureza_rendimentos n
     where coalesce((select string_agg(t.sigla, ', ' order by t.codigo_tipo_imposto)
                       from orvix_fis.natureza_rendimentos_impostos ni
                       join orvix_fis.tipo_imposto t using (codigo_tipo_imposto)
                      where ni.codigo_natureza_rendimento = n.codigo_natureza_rendimento), '')
        <> replace(replace(replace(coalesce(n.tributo, ''), 'PP', 'PIS'), 'Agreg', 'CSRF'), 'IR', 'IRRF');
    if v_erro is not null then raise exception 'natures whose tax pairs differ from tributo: %', v_erro; end if;

    if (select count(*) from orvix_fis.natureza_rendimentos where declarante is null) <> 1
       or not exists (select 1 from orvix_fis.natureza_rendimentos where codigo_natureza_rendimento = 10001 and declarante = 'A')
       or not exists (select 1 from orvix_fis.natureza_rendimentos where codigo_natureza_rendimento = 12052 and declarante = 'PJ') then
        raise exception 'declarant codes not mapped to PF/PJ/A';
    end if;
end $$;

-- Layout versions: codes 0 to 6 in order, back to back, only the last one open.
do $$
declare
    v record;
    v_fim_anterior date;
begin
    if (select array_agg(codigo order by codigo) from orvix_fis.reinf_versao_leiaute) <> array[0,1,2,3,4,5,6]::smallint[] then
        raise exception 'version codes must be 0 to 6';
    end if;
    for v in select * from orvix_fis.reinf_versao_leiaute order by codigo loop
        if v_fim_anterior is not null and v.data_inicio <> v_fim_anterior + 1 then
            raise exception 'gap or overlap before version %', v.versao;
        end if;
        if v.data_fim is null and v.codigo <> 6 then
            raise exception 'version % has no end', v.versao;
        end if;
        v_fim_anterior := v.data_fim;
    end loop;
    if orvix_fis.reinf_versao(date '2026-11-01') <> '2.01.02' or orvix_fis.reinf_codigo_versao(date '2022-01-01') <> 4
       or orvix_fis.reinf_codigo_versao(date '2017-01-01') <> 0 then
        raise exception 'version lookup by date is wrong';
    end if;
end $$;

do $$
declare
    v_faltando text;
begin
    select string_agg(k, ',') into v_faltando
      from unnest(array['url_base_receita', 'pasta_schemas', 'ca_bundle', 'timeout_ms', 'tentativas',
                        'intervalo_tentativas_ms', 'espera_consulta_ms', 'espera_fechamento_ms']) k
     where not exists (select 1 from orvix_fis.reinf_configuracao where chave = k);
    if v_faltando is not null then raise exception 'missing settings: %', v_faltando; end if;
    if (select string_agg(chave || '=' || valor, ' ' order by chave) from orvix_fis.reinf_configuracao
         where chave in ('timeout_ms', 'tentativas', 'intervalo_tentativas_ms', 'espera_consulta_ms', 'espera_fechamento_ms'))
       <> 'espera_consulta_ms=2000 espera_fechamento_ms=3000 intervalo_tentativas_ms=2000 tentativas=2 timeout_ms=5000' then
        raise exception 'transmitter waits differ from the module''s defaults';
    end if;
end $$;
