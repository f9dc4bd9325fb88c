-- Assessment package PKG_REINF_APURACAO: reads the ERP's documents of a period and writes the
-- Reinf detail rows and the pending ("NE") event rows; creates the closing, reopening and
-- exclusion rows; releases excluded events; answers the version and contributor rules.
-- Internal helpers carry lower-case names with an underscore; the public routines keep the
-- names the module calls (lower case, no underscore).
-- Parameters are numeric (the module's interface) and the keys bigint: every comparison of a
-- key with a parameter casts the parameter, since comparing a bigint column with a numeric
-- casts the column instead and no index serves it (one scan of the table per call).
-- Current definition of every routine; scripts/db.sh applies it after the migrations on each
-- build of the templates. Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- The assessment row, or a clear error.
create or replace function pkg_reinf_apuracao.apuracao(p_id_reinf_apuracao numeric)
returns orvix_fis.reinf_apuracao
language plpgsql stable as $$
declare
    v_apuracao orvix_fis.reinf_apuracao;
begin
    if p_id_reinf_apuracao is null then
        raise exception 'Não foi informada a apuração Reinf.';
    end if;
    select * into v_apuracao from orvix_fis.reinf_apuracao where id_reinf_apuracao = p_id_reinf_apuracao::bigint;
    if not found then
        raise exception 'Apuração Reinf % não encontrada.', p_id_reinf_apuracao;
    end if;
    return v_apuracao;
end $$;

-- The same, locked for the rest of the transaction: two sessions assessing one assessment
-- at the same time wait for each other instead of mixing their rows.
create or replace function pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao numeric)
returns orvix_fis.reinf_apuracao
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.apuracao(p_id_reinf_apuracao);
begin
    perform 1 from orvix_fis.reinf_apuracao where id_reinf_apuracao = v_apuracao.id_reinf_apuracao
        for no key update;
    return v_apuracao;
end $$;

-- CNPJ root (first 8 digits): the contributor. Every company of a root is one of its
-- establishments, so an own branch reports inside its head company's assessment.
create or replace function pkg_reinf_apuracao.raiz_cnpj(p_codigo_empresa numeric)
returns text
language sql stable return (
    select left(orvix.so_numero(cgc), 8) from orvix_fis.empresa where codigo_empresa = p_codigo_empresa::bigint);

create or replace function pkg_reinf_apuracao.estabelecimentos(p_codigo_empresa numeric)
returns setof bigint
language sql stable rows 4 as $$
    select e.codigo_empresa
      from orvix_fis.empresa e
     where left(orvix.so_numero(e.cgc), 8) = pkg_reinf_apuracao.raiz_cnpj(p_codigo_empresa)
$$;

-- Unsent rows of a type are replaced by a new assessment; a row that another row references,
-- or whose batch may be held by the Receita, is never removed. The referenced events are hashed once instead of being looked up per row.
create or replace function pkg_reinf_apuracao.excluir_nao_enviados(p_id_reinf_apuracao numeric, p_tipo_evento text)
returns void
language sql as $$
    delete from orvix_fis.reinf_evento e
     where e.id_reinf_apuracao = p_id_reinf_apuracao::bigint
       and e.tipo_evento = p_tipo_evento
       and e.situacao_rfb = 'NE'
       and not e.possivelmente_recebido
       and e.id_reinf_evento not in (select r.id_reinf_evento_referencia from orvix_fis.reinf_evento r
                                      where r.id_reinf_evento_referencia is not null)
$$;

create or replace function pkg_reinf_apuracao.novo_evento(p_id_reinf_apuracao numeric, p_tipo_evento text,
                                               p_id_reinf_evento_referencia numeric default null)
returns bigint
language plpgsql as $$
declare
    v_id bigint := nextval('orvix_fis.sq_reinf_evento');
begin
    insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento,
                                        situacao_rfb, id_reinf_evento_referencia)
    values (v_id, p_id_reinf_apuracao, p_tipo_evento, 'N', 'NE', p_id_reinf_evento_referencia);
    return v_id;
end $$;

-- "R2010", "R-2010" and "2010" name the same type.
create or replace function pkg_reinf_apuracao.tipo_evento_normalizado(p_tipo_evento text)
returns text
language sql immutable return (
    case when regexp_replace(coalesce(p_tipo_evento, ''), '[^0-9]', '', 'g') = '' then null
         else 'R' || regexp_replace(p_tipo_evento, '[^0-9]', '', 'g') end);

-- Latest accepted R-1000 of the contributor (any company of the CNPJ root), with the
-- assessment that carried it.
create or replace function pkg_reinf_apuracao.r1000_autorizado(p_codigo_empresa numeric)
returns table (id_reinf_evento bigint, data_transmissao timestamp, id_reinf_apuracao bigint)
language sql stable as $$
    select e.id_reinf_evento, e.data_transmissao, e.id_reinf_apuracao
      from orvix_fis.reinf_evento e
      join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
     where e.tipo_evento = 'R1000' and e.situacao_rfb = 'A'
       and a.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(p_codigo_empresa))
     order by e.id_reinf_evento desc
     limit 1
$$;

create or replace function pkg_reinf_apuracao.r1000_em_processamento(p_codigo_empresa numeric)
returns boolean
language sql stable return exists (
    select 1
      from orvix_fis.reinf_evento e
      join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
     where e.tipo_evento = 'R1000' and e.situacao_rfb = 'P'
       and a.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(p_codigo_empresa)));

-- Position of the layout in force on a date (0 = 1.03.00 ... 6 = 2.01.02).
create or replace function pkg_reinf_apuracao.buscacodigoversaoreinf(p_data timestamp)
returns integer
language sql stable strict return orvix_fis.reinf_codigo_versao(p_data::date);

-- Layout version of a period, sent as verProc and shown as "Versão Reinf".
create or replace function pkg_reinf_apuracao.buscaversaoreinf(p_data_inicial timestamp)
returns text
language sql stable strict return orvix_fis.reinf_versao(p_data_inicial::date);

-- 1 while no R-1000 of the contributor has reached the Receita.
create or replace function pkg_reinf_apuracao.primeiratransmissaor1000(p_codigo_empresa numeric,
                                                            p_id_reinf_apuracao numeric)
returns integer
language sql stable return (
    select case when exists (
               select 1
                 from orvix_fis.reinf_evento e
                 join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
                where e.tipo_evento = 'R1000' and e.situacao_rfb in ('P', 'A')
                  and a.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(
                          coalesce(p_codigo_empresa, (select x.codigo_empresa from orvix_fis.reinf_apuracao x
                                                       where x.id_reinf_apuracao = p_id_reinf_apuracao::bigint)))))
           then 0 else 1 end);

-- 1 while the contributor data may be edited: before the first R-1000 was sent, or once the
-- user asked for an alteration (data_alteracao) later than the last accepted R-1000, or while
-- this assessment holds an R-1000 not yet sent; never while an R-1000 is in processing.
create or replace function pkg_reinf_apuracao.habilitardadoscontribuinte(p_codigo_empresa numeric,
                                                              p_id_reinf_apuracao numeric)
returns integer
language plpgsql stable as $$
declare
    v_empresa numeric := p_codigo_empresa;
    v_alteracao timestamp;
    v_autorizado record;
begin
    select a.data_alteracao, coalesce(p_codigo_empresa, a.codigo_empresa) into v_alteracao, v_empresa
      from orvix_fis.reinf_apuracao a where a.id_reinf_apuracao = p_id_reinf_apuracao::bigint;
    v_empresa := coalesce(v_empresa, p_codigo_empresa);
    if pkg_reinf_apuracao.primeiratransmissaor1000(v_empresa, p_id_reinf_apuracao) = 1 then
        return 1;
    end if;
    if pkg_reinf_apuracao.r1000_em_processamento(v_empresa) then
        return 0;
    end if;
    if exists (select 1 from orvix_fis.reinf_evento e
                where e.id_reinf_apuracao = p_id_reinf_apuracao::bigint and e.tipo_evento = 'R1000'
                  and e.situacao_rfb = 'NE') then
        return 1;
    end if;
    select * into v_autorizado from pkg_reinf_apuracao.r1000_autorizado(v_empresa);
    if v_alteracao is not null
       and (v_autorizado.data_transmissao is null or v_alteracao > v_autorizado.data_transmissao) then
        return 1;
    end if;
    return 0;
end $$;

-- 1 while the validity may be edited: always before the first R-1000 was sent; afterwards
-- when the contributor data may be edited and no later period of the contributor has an
-- assessment (a validity changed from an old period would rewrite what later periods declared).
create or replace function pkg_reinf_apuracao.habilitarvalidadecontribuinte(p_codigo_empresa numeric,
                                                                 p_id_reinf_apuracao numeric)
returns integer
language sql stable return (
    select case
        when pkg_reinf_apuracao.primeiratransmissaor1000(p_codigo_empresa, p_id_reinf_apuracao) = 1 then 1
        when pkg_reinf_apuracao.habilitardadoscontribuinte(p_codigo_empresa, p_id_reinf_apuracao) = 0 then 0
        when exists (select 1 from orvix_fis.reinf_apuracao a, orvix_fis.reinf_apuracao l
                      where a.id_reinf_apuracao = p_id_reinf_apuracao::bigint
                        and l.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa))
                        and l.data_inicial > a.data_inicial) then 0
        else 1 end);

-- compSemMovto of R-2099: the first month from which the contributor had no movement
-- (accepted, live R-2010 to R-2070 rows) up to this period. The field exists only in the
-- 1.x layouts and only for periods up to 2018-10; later periods get NULL.
create or replace function pkg_reinf_apuracao.primeiraapuracaosemmovto(p_id_reinf_apuracao numeric)
returns text
language sql stable return (
    select case when a.data_inicial > date '2018-10-01' then null else
        to_char(coalesce(
            (select (max(x.data_inicial) + interval '1 month')::date
               from orvix_fis.reinf_apuracao x
              where x.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa))
                and x.data_inicial < a.data_inicial
                and exists (select 1 from orvix_fis.reinf_evento e
                             where e.id_reinf_apuracao = x.id_reinf_apuracao
                               and e.tipo_evento in ('R2010', 'R2020', 'R2030', 'R2040', 'R2050', 'R2060', 'R2070')
                               and e.situacao_rfb = 'A'
                               and not exists (select 1 from orvix_fis.reinf_evento r
                                                where r.id_reinf_evento_referencia = e.id_reinf_evento))),
            (select min(x.data_inicial)
               from orvix_fis.reinf_apuracao x
              where x.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa)))),
            'yyyy-mm') end
      from orvix_fis.reinf_apuracao a
     where a.id_reinf_apuracao = p_id_reinf_apuracao::bigint);

-- What the Receita keys a provider or beneficiary on: the digits of its CPF/CNPJ, so two supplier
-- records of one firm are one provider. A supplier without a number (paid abroad, or not filled in
-- yet) stays its own key.
create or replace function pkg_reinf_apuracao.inscricao_prestador(p_codigo_fornecedor numeric)
returns text
language sql stable return (
    select coalesce(nullif(orvix.so_numero(f.cgc), ''), 'fornecedor ' || f.codigo_fornecedor)
      from orvix_mat.fornecedor f where f.codigo_fornecedor = p_codigo_fornecedor::bigint);

create or replace function pkg_reinf_apuracao.inscricao_beneficiario(p_codigo_fornecedor numeric)
returns text
language sql stable return (
    select case when coalesce(ps.codigo_siscomex, '105') = '105' and orvix.so_numero(en.cpf_cnpj) <> ''
                then orvix.so_numero(en.cpf_cnpj)
                else 'fornecedor ' || f.codigo_fornecedor end
      from orvix_mat.fornecedor f
      join orvix_ven.entidade en on en.id_entidade = f.id_entidade
      left join orvix_fis.pais ps on ps.id_pais = en.id_pais
     where f.codigo_fornecedor = p_codigo_fornecedor::bigint);

create or replace function pkg_reinf_apuracao.inscricao_entidade(p_id_entidade numeric)
returns text
language sql stable return (
    select coalesce(nullif(orvix.so_numero(en.cpf_cnpj), ''), 'entidade ' || en.id_entidade)
      from orvix_ven.entidade en where en.id_entidade = p_id_entidade::bigint);

-- Gross amount of an invoice already declared by the assessment's rows that keep their event
-- (sent ones, or held by the Receita).
create or replace function pkg_reinf_apuracao.bruto_declarado(p_id_reinf_apuracao numeric,
                                                   p_sequencial_nota_entrada numeric)
returns numeric
language sql stable return coalesce((
    select sum(valor_bruto_natureza) from (
        select valor_bruto_natureza from orvix_fis.reinf_4010
         where id_reinf_apuracao = p_id_reinf_apuracao::bigint and sequencial_nota_entrada = p_sequencial_nota_entrada::bigint
           and id_reinf_evento is not null
        union all
        select valor_bruto_natureza from orvix_fis.reinf_4020
         where id_reinf_apuracao = p_id_reinf_apuracao::bigint and sequencial_nota_entrada = p_sequencial_nota_entrada::bigint
           and id_reinf_evento is not null) d), 0);

-- R-2010: every item of the month's invoices (by issue date) that carry social-security
-- withholding on at least one item; one event per establishment and provider's CNPJ.
create or replace procedure pkg_reinf_apuracao.apurarservicostomados(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_estabelecimentos bigint[] := array(select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa));
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R2010');

    with itens as materialized (
        select i.sequencial_item_entrada,
               dense_rank() over (order by n.codigo_empresa,
                                           pkg_reinf_apuracao.inscricao_prestador(n.codigo_fornecedor)) as grupo
          from orvix_mat.nota_entrada n
          join orvix_mat.item_entrada i on i.sequencial_nota_entrada = n.sequencial_nota_entrada
         where n.codigo_empresa = any (v_estabelecimentos)
           and n.data_emissao >= v_apuracao.data_inicial
           and n.data_emissao < (v_apuracao.data_inicial + interval '1 month')::date
           and n.situacao = 'N'
           and exists (select 1 from orvix_mat.item_entrada c
                        where c.sequencial_nota_entrada = n.sequencial_nota_entrada
                          and c.prev_possui_contribuicao = 1)
           and not exists (select 1 from orvix_fis.reinf_servicos_tomados st
                            where st.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
                              and st.sequencial_item_entrada = i.sequencial_item_entrada)
    ), grupos as materialized (
        select pkg_reinf_apuracao.novos_ids_evento((select max(grupo) from itens)) as ids
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select unnest(ids), v_apuracao.id_reinf_apuracao, 'R2010', 'N', 'NE' from grupos
    )
    insert into orvix_fis.reinf_servicos_tomados (id_reinf_servicos_tomados, id_reinf_apuracao, id_reinf_evento,
                                                  sequencial_item_entrada)
    select nextval('orvix_fis.sq_reinf_servicos_tomados'), v_apuracao.id_reinf_apuracao, g.ids[i.grupo],
           i.sequencial_item_entrada
      from itens i cross join grupos g
     order by i.grupo;
end $$;

-- Rows of the unsent events of a type (not held by the Receita, not referenced) lose their event,
-- which goes: the re-assessment then keeps, removes or adds rows against the documents.
create or replace function pkg_reinf_apuracao.soltar_nao_enviados(p_id_reinf_apuracao numeric, p_tipo_evento text)
returns void
language plpgsql as $$
declare
    -- the ids go through an array so that the updates look them up by index
    v_eventos bigint[] := array(
        select e.id_reinf_evento from orvix_fis.reinf_evento e
         where e.id_reinf_apuracao = p_id_reinf_apuracao::bigint
           and e.tipo_evento = p_tipo_evento
           and e.situacao_rfb = 'NE'
           and not e.possivelmente_recebido
           and e.id_reinf_evento not in (select x.id_reinf_evento_referencia from orvix_fis.reinf_evento x
                                          where x.id_reinf_evento_referencia is not null));
begin
    if p_tipo_evento = 'R4010' then
        update orvix_fis.reinf_4010 set id_reinf_evento = null
         where id_reinf_apuracao = p_id_reinf_apuracao::bigint and id_reinf_evento = any (v_eventos);
    else
        update orvix_fis.reinf_4020 set id_reinf_evento = null
         where id_reinf_apuracao = p_id_reinf_apuracao::bigint and id_reinf_evento = any (v_eventos);
    end if;
    perform pkg_reinf_apuracao.excluir_nao_enviados(p_id_reinf_apuracao, p_tipo_evento);
end $$;

create or replace function pkg_reinf_apuracao.gravar_resultado(p_id_reinf_apuracao numeric, p_tipo_evento text,
                                                    p_mantidas integer, p_incluidas integer, p_removidas integer)
returns void
language sql as $$
    insert into orvix_fis.reinf_apuracao_resultado (id_reinf_apuracao, tipo_evento, linhas_mantidas,
                                                    linhas_incluidas, linhas_removidas, data_apuracao)
    values (p_id_reinf_apuracao, p_tipo_evento, p_mantidas, p_incluidas, p_removidas, localtimestamp)
    on conflict (id_reinf_apuracao, tipo_evento) do update
       set linhas_mantidas = excluded.linhas_mantidas, linhas_incluidas = excluded.linhas_incluidas,
           linhas_removidas = excluded.linhas_removidas, data_apuracao = excluded.data_apuracao
$$;

-- R-4010: income tax withheld from persons on the invoices paid in the month; one row per
-- invoice and nature of income, one event per establishment and beneficiary's CPF.
-- A re-assessment keeps the unsent rows whose document (invoice and the nature the ERP gave it)
-- is still there, with what the user typed (nature, bookkeeping date, note; the gross share
-- while the invoice's gross is unchanged) and the amounts refreshed; removes the rows whose
-- document is gone, adds the new documents, and writes the counts to reinf_apuracao_resultado.
create or replace procedure pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_id bigint := v_apuracao.id_reinf_apuracao;
    v_mantidas integer;
    v_incluidas integer;
    v_removidas integer;
begin
    perform pkg_reinf_apuracao.soltar_nao_enviados(v_id, 'R4010');
    if to_regclass('pg_temp.reinf_pagamentos_apurados') is not null then
        drop table pg_temp.reinf_pagamentos_apurados;
    end if;
    create temp table reinf_pagamentos_apurados on commit drop as
    select * from pkg_reinf_apuracao.pagamentos_rateados(v_id, 'F');

    delete from orvix_fis.reinf_4010 r
     where r.id_reinf_apuracao = v_id and r.id_reinf_evento is null
       and not exists (select 1 from reinf_pagamentos_apurados p
                        where p.sequencial_nota_entrada = r.sequencial_nota_entrada
                          and p.codigo_natureza_rendimento is not distinct from
                              r.natureza_apurada);
    get diagnostics v_removidas = row_count;

    update orvix_fis.reinf_4010 r
       set codigo_empresa = p.codigo_empresa, codigo_fornecedor = p.codigo_fornecedor, data = p.data,
           codigo_tipo_imposto = p.codigo_tipo_imposto, natureza_apurada = p.codigo_natureza_rendimento,
           valor_bruto_natureza = case when r.valor_bruto = p.valor_bruto and r.valor_bruto_natureza is not null
                                       then r.valor_bruto_natureza else p.bruto_natureza end,
           valor_bruto = p.valor_bruto, rendimento_tributavel = p.base_ir, valor_ir = p.valor_ir
      from reinf_pagamentos_apurados p
     where r.id_reinf_apuracao = v_id and r.id_reinf_evento is null
       and p.sequencial_nota_entrada = r.sequencial_nota_entrada
       and p.codigo_natureza_rendimento is not distinct from r.natureza_apurada;
    get diagnostics v_mantidas = row_count;

    insert into orvix_fis.reinf_4010 (id_reinf_4010, id_reinf_apuracao, codigo_empresa, codigo_tipo_imposto,
        sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento, natureza_apurada,
        valor_bruto, valor_bruto_natureza, rendimento_tributavel, valor_ir)
    select nextval('orvix_fis.sq_reinf_4010'), v_id, p.codigo_empresa, p.codigo_tipo_imposto,
           p.sequencial_nota_entrada, p.data, p.codigo_fornecedor, p.codigo_natureza_rendimento,
           p.codigo_natureza_rendimento, p.valor_bruto, p.bruto_natureza, p.base_ir, p.valor_ir
      from (select * from reinf_pagamentos_apurados
             order by codigo_empresa, codigo_fornecedor, data, sequencial_nota_entrada, codigo_natureza_rendimento) p
     where not exists (select 1 from orvix_fis.reinf_4010 r
                        where r.id_reinf_apuracao = v_id and r.id_reinf_evento is null
                          and r.sequencial_nota_entrada = p.sequencial_nota_entrada
                          and r.natureza_apurada
                              is not distinct from p.codigo_natureza_rendimento);
    get diagnostics v_incluidas = row_count;

    with linhas as materialized (
        select id_reinf_4010 as id,
               dense_rank() over (order by codigo_empresa,
                                           pkg_reinf_apuracao.inscricao_beneficiario(codigo_fornecedor)) as grupo
          from orvix_fis.reinf_4010
         where id_reinf_apuracao = v_id and id_reinf_evento is null
    ), grupos as materialized (
        select pkg_reinf_apuracao.novos_ids_evento((select max(grupo) from linhas)) as ids
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select unnest(ids), v_id, 'R4010', 'N', 'NE' from grupos
    )
    update orvix_fis.reinf_4010 r set id_reinf_evento = g.ids[l.grupo]
      from linhas l cross join grupos g
     where r.id_reinf_4010 = l.id;

    perform pkg_reinf_apuracao.gravar_resultado(v_id, 'R4010', v_mantidas, v_incluidas, v_removidas);
end $$;

-- R-4020: IR, CSLL, COFINS, PIS/PASEP and aggregated withholding on the invoices of firms
-- paid in the month; one row per invoice and nature of income with every withholding in its
-- pair of columns, one event per establishment and beneficiary's CNPJ. Re-assessed like R-4010.
create or replace procedure pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_id bigint := v_apuracao.id_reinf_apuracao;
    v_mantidas integer;
    v_incluidas integer;
    v_removidas integer;
begin
    perform pkg_reinf_apuracao.soltar_nao_enviados(v_id, 'R4020');
    if to_regclass('pg_temp.reinf_pagamentos_apurados') is not null then
        drop table pg_temp.reinf_pagamentos_apurados;
    end if;
    create temp table reinf_pagamentos_apurados on commit drop as
    select * from pkg_reinf_apuracao.pagamentos_rateados(v_id, 'J');

    delete from orvix_fis.reinf_4020 r
     where r.id_reinf_apuracao = v_id and r.id_reinf_evento is null
       and not exists (select 1 from reinf_pagamentos_apurados p
                        where p.sequencial_nota_entrada = r.sequencial_nota_entrada
                          and p.codigo_natureza_rendimento is not distinct from
                              r.natureza_apurada);
    get diagnostics v_removidas = row_count;

    update orvix_fis.reinf_4020 r
       set codigo_empresa = p.codigo_empresa, codigo_fornecedor = p.codigo_fornecedor, data = p.data,
           codigo_tipo_imposto = p.codigo_tipo_imposto, natureza_apurada = p.codigo_natureza_rendimento,
           valor_bruto_natureza = case when r.valor_bruto = p.valor_bruto and r.valor_bruto_natureza is not null
                                       then r.valor_bruto_natureza else p.bruto_natureza end,
           valor_bruto = p.valor_bruto, base_ir = p.base_ir, valor_ir = p.valor_ir,
           base_agregado = p.base_agregado, valor_agregado = p.valor_agregado, base_csll = p.base_csll,
           valor_csll = p.valor_csll, base_cofins = p.base_cofins, valor_cofins = p.valor_cofins,
           base_pis_pasep = p.base_pis_pasep, valor_pis_pasep = p.valor_pis_pasep
      from reinf_pagamentos_apurados p
     where r.id_reinf_apuracao = v_id and r.id_reinf_evento is null
       and p.sequencial_nota_entrada = r.sequencial_nota_entrada
       and p.codigo_natureza_rendimento is not distinct from r.natureza_apurada;
    get diagnostics v_mantidas = row_count;

    insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, codigo_empresa, codigo_tipo_imposto,
        sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento, natureza_apurada,
        valor_bruto, valor_bruto_natureza, base_ir, valor_ir, base_agregado, valor_agregado, base_csll, valor_csll,
        base_cofins, valor_cofins, base_pis_pasep, valor_pis_pasep)
    select nextval('orvix_fis.sq_reinf_4020'), v_id, p.codigo_empresa, p.codigo_tipo_imposto,
           p.sequencial_nota_entrada, p.data, p.codigo_fornecedor, p.codigo_natureza_rendimento,
           p.codigo_natureza_rendimento, p.valor_bruto, p.bruto_natureza, p.base_ir, p.valor_ir, p.base_agregado,
           p.valor_agregado, p.base_csll, p.valor_csll, p.base_cofins, p.valor_cofins, p.base_pis_pasep,
           p.valor_pis_pasep
      from (select * from reinf_pagamentos_apurados
             order by codigo_empresa, codigo_fornecedor, data, sequencial_nota_entrada, codigo_natureza_rendimento) p
     where not exists (select 1 from orvix_fis.reinf_4020 r
                        where r.id_reinf_apuracao = v_id and r.id_reinf_evento is null
                          and r.sequencial_nota_entrada = p.sequencial_nota_entrada
                          and r.natureza_apurada
                              is not distinct from p.codigo_natureza_rendimento);
    get diagnostics v_incluidas = row_count;

    with linhas as materialized (
        select id_reinf_4020 as id,
               dense_rank() over (order by codigo_empresa,
                                           pkg_reinf_apuracao.inscricao_beneficiario(codigo_fornecedor)) as grupo
          from orvix_fis.reinf_4020
         where id_reinf_apuracao = v_id and id_reinf_evento is null
    ), grupos as materialized (
        select pkg_reinf_apuracao.novos_ids_evento((select max(grupo) from linhas)) as ids
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select unnest(ids), v_id, 'R4020', 'N', 'NE' from grupos
    )
    update orvix_fis.reinf_4020 r set id_reinf_evento = g.ids[l.grupo]
      from linhas l cross join grupos g
     where r.id_reinf_4020 = l.id;

    perform pkg_reinf_apuracao.gravar_resultado(v_id, 'R4020', v_mantidas, v_incluidas, v_removidas);
end $$;

-- R-2055: rural production bought in the month (by issue date); one row and one event per
-- acquiring establishment and producer, one acquisition row per acquisition type, one process
-- row per suspension of the items' judicial processes.
create or replace procedure pkg_reinf_apuracao.apurarproducaorural(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_estabelecimentos bigint[] := array(select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa));
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R2055');
    delete from orvix_fis.reinf_2055
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null;

    with itens as materialized (
        select i.sequencial_item_entrada, n.codigo_empresa, i.rural_ind_aquisicao, i.valor_total,
               i.rural_valor_contribuicao, i.rural_valor_gilrat, i.rural_valor_senar,
               case when en.tipo_entidade = 'F' then 1 else 0 end as tipo_inscricao,
               orvix.so_numero(coalesce(en.cpf_cnpj, f.cgc)) as numero_inscricao,
               coalesce((select max(pc.optante_folha) from orvix_pec.pecuarista pc
                          where pc.id_entidade = f.id_entidade), 'N') as indopccp
          from orvix_mat.nota_entrada n
          join orvix_mat.item_entrada i on i.sequencial_nota_entrada = n.sequencial_nota_entrada
          join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
          join orvix_ven.entidade en on en.id_entidade = f.id_entidade
         where n.codigo_empresa = any (v_estabelecimentos)
           and n.data_emissao >= v_apuracao.data_inicial
           and n.data_emissao < (v_apuracao.data_inicial + interval '1 month')::date
           and n.situacao = 'N'
           and i.rural_ind_aquisicao is not null
    ), produtores as materialized (
        select p.codigo_empresa, p.tipo_inscricao, p.numero_inscricao,
               nextval('orvix_fis.sq_reinf_2055') as id_reinf_2055,
               nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select distinct codigo_empresa, tipo_inscricao, numero_inscricao from itens order by 1, 3) p
         where not exists (select 1 from orvix_fis.reinf_2055 r
                            where r.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
                              and r.codigo_empresa = p.codigo_empresa
                              and r.numero_inscricao is not distinct from p.numero_inscricao)
    ), aquisicoes as materialized (
        select pr.id_reinf_2055, i.rural_ind_aquisicao, max(i.indopccp) as indopccp,
               sum(i.valor_total) as valor_receita_bruta,
               coalesce(sum(i.rural_valor_contribuicao), 0) as valor_contribuicao,
               coalesce(sum(i.rural_valor_gilrat), 0) as valor_contribuicao_gilrat,
               coalesce(sum(i.rural_valor_senar), 0) as valor_contribuicao_senar,
               nextval('orvix_fis.sq_reinf_2055_aquisicao') as id_reinf_2055_aquisicao
          from itens i
          join produtores pr on pr.codigo_empresa = i.codigo_empresa
                            and pr.numero_inscricao is not distinct from i.numero_inscricao
         group by pr.id_reinf_2055, i.rural_ind_aquisicao
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R2055', 'N', 'NE' from produtores
    ), linhas_2055 as (
        insert into orvix_fis.reinf_2055 (id_reinf_2055, id_reinf_apuracao, id_reinf_evento, codigo_empresa,
                                          tipo_inscricao, numero_inscricao)
        select id_reinf_2055, v_apuracao.id_reinf_apuracao, id_reinf_evento, codigo_empresa, tipo_inscricao,
               numero_inscricao
          from produtores
    ), linhas_aquisicao as (
        insert into orvix_fis.reinf_2055_aquisicao (id_reinf_2055_aquisicao, id_reinf_2055, ind_aquisicao, indopccp,
            valor_receita_bruta, valor_contribuicao, valor_contribuicao_gilrat, valor_contribuicao_senar)
        select id_reinf_2055_aquisicao, id_reinf_2055, rural_ind_aquisicao, indopccp, valor_receita_bruta,
               valor_contribuicao, valor_contribuicao_gilrat, valor_contribuicao_senar
          from aquisicoes
    )
    insert into orvix_fis.reinf_2055_processo (id_reinf_2055_processo, id_reinf_2055_aquisicao,
        id_reinf_processo_suspensao, valor_contrib_suspensa, valor_contrib_suspensa_gilrat,
        valor_contrib_suspensa_senar)
    select nextval('orvix_fis.sq_reinf_2055_processo'), s.id_reinf_2055_aquisicao, s.id_reinf_processo_suspensao,
           s.valor, s.valor_gilrat, s.valor_senar
      from (select aq.id_reinf_2055_aquisicao, ip.id_reinf_processo_suspensao,
                   sum(ip.valor) as valor, coalesce(sum(ip.valor_gilrat), 0) as valor_gilrat,
                   coalesce(sum(ip.valor_senar), 0) as valor_senar
              from itens i
              join produtores pr on pr.codigo_empresa = i.codigo_empresa
                                and pr.numero_inscricao is not distinct from i.numero_inscricao
              join aquisicoes aq on aq.id_reinf_2055 = pr.id_reinf_2055
                                and aq.rural_ind_aquisicao = i.rural_ind_aquisicao
              join orvix_mat.item_entrada_processo ip on ip.sequencial_item_entrada = i.sequencial_item_entrada
                                                     and ip.tipo = 'R'
             group by aq.id_reinf_2055_aquisicao, ip.id_reinf_processo_suspensao) s;
end $$;

-- The processes each pending periodic event of the assessment names through its detail rows
-- (R-2010 items, R-2050 sales, R-2055 acquisitions, R-2060 activities): the Receita refuses an
-- event naming a process its R-1070 table does not hold, so the send waits for those R-1070.
create or replace function pkg_reinf_apuracao.processos_pendentes(p_id_reinf_apuracao numeric)
returns table (id_reinf_evento bigint, id_reinf_processo bigint)
language sql stable as $$
    select distinct e.id_reinf_evento, ps.id_reinf_processo
      from orvix_fis.reinf_evento e
      join lateral (
           select ip.id_reinf_processo_suspensao
             from orvix_fis.reinf_servicos_tomados st
             join orvix_mat.item_entrada_processo ip on ip.sequencial_item_entrada = st.sequencial_item_entrada
            where st.id_reinf_evento = e.id_reinf_evento and ip.tipo in ('P', 'A')
           union all
           select p.id_reinf_processo_suspensao
             from orvix_fis.reinf_2050 r
             join orvix_fis.reinf_2050_comercializacao c on c.id_reinf_2050 = r.id_reinf_2050
             join orvix_fis.reinf_2050_processo p on p.id_reinf_2050_comercializacao = c.id_reinf_2050_comercializacao
            where r.id_reinf_evento = e.id_reinf_evento
           union all
           select p.id_reinf_processo_suspensao
             from orvix_fis.reinf_2055 r
             join orvix_fis.reinf_2055_aquisicao aq on aq.id_reinf_2055 = r.id_reinf_2055
             join orvix_fis.reinf_2055_processo p on p.id_reinf_2055_aquisicao = aq.id_reinf_2055_aquisicao
            where r.id_reinf_evento = e.id_reinf_evento
           union all
           select p.id_reinf_processo_suspensao
             from orvix_fis.reinf_2060 r
             join orvix_fis.reinf_2060_atividade at on at.id_reinf_2060 = r.id_reinf_2060
             join orvix_fis.reinf_2060_processo p on p.id_reinf_2060_atividade = at.id_reinf_2060_atividade
            where r.id_reinf_evento = e.id_reinf_evento) u on true
      join orvix_fis.reinf_processo_suspensao ps on ps.id_reinf_processo_suspensao = u.id_reinf_processo_suspensao
     where e.id_reinf_apuracao = p_id_reinf_apuracao::bigint and e.situacao_rfb = 'NE'
$$;

-- What the Receita holds of each process is what its latest sent R-1070 declared: every event
-- carries the process's whole list of suspensions, and an exclusion removes the process.
-- A process gets an event when:
--   inclusion: in force in the month, with a suspension not withdrawn, not held (never sent,
--              or excluded since);
--   alteration: held, and its validity differs from the one held (whatever the month: an end
--              of validity before this month is still declared), or in force in the month with
--              a suspension added, changed or withdrawn since the latest event;
--   exclusion: withdrawn in the ERP (reinf_processo.excluido) and held.
-- A process whose event is in processing waits for the answer. Each new event is linked to the
-- suspensions it declares (every one of the process for an exclusion), all with its operation.
create or replace procedure pkg_reinf_apuracao.apurarprocessosjudiciais(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R1070');

    with enviados as materialized (
        select distinct s.id_reinf_processo, e.id_reinf_evento, e.situacao_rfb, rap.tipo_operacao,
               rap.inicio_validade, rap.fim_validade
          from orvix_fis.reinf_apuracao_processo rap
          join orvix_fis.reinf_evento e on e.id_reinf_evento = rap.id_reinf_evento
          join orvix_fis.reinf_processo_suspensao s on s.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
         where e.tipo_evento = 'R1070' and e.situacao_rfb in ('P', 'A')
    ), ultimos as (
        select distinct on (id_reinf_processo) *
          from enviados
         order by id_reinf_processo, id_reinf_evento desc
    ), situacao as (
        select p.*, u.id_reinf_evento as ultimo_evento,
               u.tipo_operacao is not null and u.tipo_operacao <> 'E' as mantido,
               u.inicio_validade as inicio_mantido, u.fim_validade as fim_mantido,
               p.inicio_validade < (v_apuracao.data_inicial + interval '1 month')::date
                   and (p.fim_validade is null or p.fim_validade >= v_apuracao.data_inicial) as em_vigor
          from orvix_fis.reinf_processo p
          left join ultimos u on u.id_reinf_processo = p.id_reinf_processo
         where p.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa))
           and not exists (select 1 from enviados en
                            where en.id_reinf_processo = p.id_reinf_processo and en.situacao_rfb = 'P')
    ), processos as (
        select st.id_reinf_processo,
               case when st.excluido then 'E' when st.mantido then 'A' else 'I' end as tipo_operacao
          from situacao st
         where case
               when st.excluido then st.mantido
               when not st.mantido then
                   st.em_vigor
                   and exists (select 1 from orvix_fis.reinf_processo_suspensao s
                                where s.id_reinf_processo = st.id_reinf_processo and not s.excluida)
               else
                   (st.inicio_mantido is not null
                    and (st.inicio_mantido, st.fim_mantido)
                        is distinct from (st.inicio_validade, st.fim_validade))
                   or (st.em_vigor
                       and (exists (select 1
                                      from orvix_fis.reinf_processo_suspensao s
                                      left join orvix_fis.reinf_apuracao_processo d
                                        on d.id_reinf_processo_suspensao = s.id_reinf_processo_suspensao
                                       and d.id_reinf_evento = st.ultimo_evento
                                     where s.id_reinf_processo = st.id_reinf_processo and not s.excluida
                                       and (d.id_reinf_apuracao_processo is null
                                            or (d.codigo_suspensao, d.codigo_indicativo_suspensao, d.data_decisao,
                                                d.codigo_indicativo_deposito)
                                               is distinct from
                                               (s.codigo_suspensao, s.codigo_indicativo_suspensao, s.data_decisao,
                                                s.codigo_indicativo_deposito)))
                            or exists (select 1
                                         from orvix_fis.reinf_apuracao_processo d
                                         join orvix_fis.reinf_processo_suspensao s
                                           on s.id_reinf_processo_suspensao = d.id_reinf_processo_suspensao
                                        where d.id_reinf_evento = st.ultimo_evento and s.excluida)))
               end
    ), novos as materialized (
        -- keys in process order
        select o.id_reinf_processo, o.tipo_operacao, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select * from processos order by id_reinf_processo) o
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R1070', 'N', 'NE' from novos
    )
    insert into orvix_fis.reinf_apuracao_processo (id_reinf_apuracao_processo, id_reinf_evento,
            id_reinf_processo_suspensao, tipo_operacao, codigo_suspensao, codigo_indicativo_suspensao,
            data_decisao, codigo_indicativo_deposito, inicio_validade, fim_validade)
    select nextval('orvix_fis.sq_reinf_apuracao_processo'), l.*
      from (select n.id_reinf_evento, s.id_reinf_processo_suspensao, n.tipo_operacao, s.codigo_suspensao,
                   s.codigo_indicativo_suspensao, s.data_decisao, s.codigo_indicativo_deposito,
                   pr.inicio_validade, pr.fim_validade
              from novos n
              join orvix_fis.reinf_processo pr on pr.id_reinf_processo = n.id_reinf_processo
              join orvix_fis.reinf_processo_suspensao s on s.id_reinf_processo = n.id_reinf_processo
             where n.tipo_operacao = 'E' or not s.excluida
             order by n.id_reinf_evento, s.id_reinf_processo_suspensao) l;
end $$;

-- R-1000 when the contributor has no accepted R-1000 yet, or when its data or validity
-- changed since the last accepted one; nothing while an R-1000 is in processing.
create or replace procedure pkg_reinf_apuracao.gerareventor1000(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_autorizado record;
    v_aceita orvix_fis.reinf_apuracao;
    v_validade record;
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R1000');
    if pkg_reinf_apuracao.r1000_em_processamento(v_apuracao.codigo_empresa) then
        return;
    end if;
    select * into v_autorizado from pkg_reinf_apuracao.r1000_autorizado(v_apuracao.codigo_empresa);
    if v_autorizado.id_reinf_evento is null then
        perform pkg_reinf_apuracao.novo_evento(v_apuracao.id_reinf_apuracao, 'R1000');
        return;
    end if;

    select * into v_aceita from orvix_fis.reinf_apuracao where id_reinf_apuracao = v_autorizado.id_reinf_apuracao;
    -- validity the Receita holds: the latest one recorded at an acceptance up to this assessment
    select x.validade_inicial_autorizada as inicio, x.validade_final_autorizada as fim into v_validade
      from orvix_fis.reinf_apuracao x
     where x.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa))
       and x.id_reinf_apuracao <= v_apuracao.id_reinf_apuracao
       and x.validade_inicial_autorizada is not null
       and exists (select 1 from orvix_fis.reinf_evento e
                    where e.id_reinf_apuracao = x.id_reinf_apuracao and e.tipo_evento = 'R1000'
                      and e.situacao_rfb = 'A')
     order by x.id_reinf_apuracao desc
     limit 1;

    if (v_validade.inicio is not null
        and (v_validade.inicio, v_validade.fim) is distinct from
            (v_apuracao.validade_inicial_contribuinte, v_apuracao.validade_final_contribuinte))
       or (v_apuracao.classificacao_tributaria, v_apuracao.indicativo_escrituracao_ecd,
           v_apuracao.indicativo_desoneracao_folha, v_apuracao.possui_acordo_isencao_multa,
           v_apuracao.situacao_pessoa_juridica, v_apuracao.contato_nome, v_apuracao.contato_cpf,
           v_apuracao.contato_tel_fixo, v_apuracao.contato_tel_celular, v_apuracao.contato_email)
          is distinct from
          (v_aceita.classificacao_tributaria, v_aceita.indicativo_escrituracao_ecd,
           v_aceita.indicativo_desoneracao_folha, v_aceita.possui_acordo_isencao_multa,
           v_aceita.situacao_pessoa_juridica, v_aceita.contato_nome, v_aceita.contato_cpf,
           v_aceita.contato_tel_fixo, v_aceita.contato_tel_celular, v_aceita.contato_email)
       or v_apuracao.data_alteracao > coalesce(v_autorizado.data_transmissao, timestamp '-infinity') then
        perform pkg_reinf_apuracao.novo_evento(v_apuracao.id_reinf_apuracao, 'R1000');
    end if;
end $$;

-- Hand-entered rows without an event get one: one event per row (R-2050, R-2060), per
-- establishment (R-4040) or per establishment and paying source (R-4080). Rows of sent events stay as they are.
create or replace procedure pkg_reinf_apuracao.gerareventor2050(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R2050');
    with novos as materialized (
        select id_reinf_2050, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select id_reinf_2050 from orvix_fis.reinf_2050
                 where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null
                 order by id_reinf_2050) r
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R2050', 'N', 'NE' from novos
    )
    update orvix_fis.reinf_2050 r set id_reinf_evento = n.id_reinf_evento
      from novos n where r.id_reinf_2050 = n.id_reinf_2050;
end $$;

create or replace procedure pkg_reinf_apuracao.gerareventor2060(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_duplicado text;
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R2060');
    -- The Receita holds one CPRB per establishment and month: a second live row of an
    -- establishment (not of an excluded event) would be a second event for the same key.
    select string_agg(x.inscricao, ', ') into v_duplicado
      from (select case when r.tipo_inscricao = 4 then 'CNO ' || orvix.so_numero(r.numero_inscricao)
                        else 'CNPJ ' || orvix.so_numero(em.cgc) end as inscricao
              from orvix_fis.reinf_2060 r
              join orvix_fis.empresa em on em.codigo_empresa = r.codigo_empresa
             where r.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
               and not exists (select 1 from orvix_fis.reinf_evento x
                                where x.id_reinf_evento_referencia = r.id_reinf_evento)
             group by 1
            having count(*) > 1) x;
    if v_duplicado is not null then
        raise exception 'A CPRB do estabelecimento % foi informada em mais de uma linha nesta apuração. Cada estabelecimento tem uma só linha por mês: junte as atividades numa linha e exclua a outra.',
            v_duplicado;
    end if;
    with novos as materialized (
        select id_reinf_2060, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select id_reinf_2060 from orvix_fis.reinf_2060
                 where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null
                 order by id_reinf_2060) r
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R2060', 'N', 'NE' from novos
    )
    update orvix_fis.reinf_2060 r set id_reinf_evento = n.id_reinf_evento
      from novos n where r.id_reinf_2060 = n.id_reinf_2060;
end $$;

create or replace procedure pkg_reinf_apuracao.gerareventor4040(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4040');
    with novos as materialized (
        select codigo_empresa, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select distinct codigo_empresa from orvix_fis.reinf_4040
                 where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null
                 order by 1) r
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R4040', 'N', 'NE' from novos
    )
    update orvix_fis.reinf_4040 r set id_reinf_evento = n.id_reinf_evento
      from novos n
     where r.id_reinf_apuracao = v_apuracao.id_reinf_apuracao and r.id_reinf_evento is null
       and r.codigo_empresa = n.codigo_empresa;
end $$;

create or replace procedure pkg_reinf_apuracao.gerareventor4080(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4080');
    -- one event per receiving establishment and paying source's CNPJ (ideEstab, ideFont)
    with linhas as materialized (
        select id_reinf_4080, codigo_empresa,
               pkg_reinf_apuracao.inscricao_entidade(id_entidade_fonte_pagadora) as inscricao
          from orvix_fis.reinf_4080
         where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null
    ), novos as materialized (
        select codigo_empresa, inscricao, nextval('orvix_fis.sq_reinf_evento') as id_reinf_evento
          from (select distinct codigo_empresa, inscricao from linhas order by 1, 2) r
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select id_reinf_evento, v_apuracao.id_reinf_apuracao, 'R4080', 'N', 'NE' from novos
    )
    update orvix_fis.reinf_4080 r set id_reinf_evento = n.id_reinf_evento
      from linhas l join novos n on n.codigo_empresa = l.codigo_empresa and n.inscricao = l.inscricao
     where r.id_reinf_4080 = l.id_reinf_4080;
end $$;

-- R-2098 only for a month whose R-2000 movement is closed.
create or replace procedure pkg_reinf_apuracao.gerareventor2098(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.gerar_evento_unico(v_apuracao.id_reinf_apuracao, 'R2098',
                pkg_reinf_apuracao.serie_2000_fechada(v_apuracao.id_reinf_apuracao));
end $$;

-- R-2099 when the month has an R-2000 event, or when its R-2000 movement was reopened (the
-- closing then declares what is left, and replaces the totals of the earlier one).
create or replace procedure pkg_reinf_apuracao.gerareventor2099(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.gerar_evento_unico(v_apuracao.id_reinf_apuracao, 'R2099',
                pkg_reinf_apuracao.possui_eventos(v_apuracao.id_reinf_apuracao, pkg_reinf_apuracao.tipos_serie_2000())
                or pkg_reinf_apuracao.serie_2000_reaberta(v_apuracao.id_reinf_apuracao));
end $$;

-- R-4099 (closing, and the reopening of a closed month) when the month has an R-4000 event.
create or replace procedure pkg_reinf_apuracao.gerareventor4099(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.gerar_evento_unico(v_apuracao.id_reinf_apuracao, 'R4099',
                pkg_reinf_apuracao.possui_eventos(v_apuracao.id_reinf_apuracao, pkg_reinf_apuracao.tipos_serie_4000()));
end $$;

-- A closed period that was not sent goes back to editing: its unsent closing rows go away,
-- so that the next closing creates them after every corrected event.
create or replace procedure pkg_reinf_apuracao.reabrirapuracao(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R2099');
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4099');
end $$;

create or replace function pkg_reinf_apuracao.tipos_excluiveis()
returns text[]
language sql immutable return array['R2010', 'R2050', 'R2055', 'R2060', 'R4010', 'R4020', 'R4040', 'R4080'];

-- R-9000 row for one event of a type. An event that is not accepted, or that another row
-- already references, needs none: the screens walk their rows and may name an event twice.
create or replace function pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric,
                                                  p_tipo_evento text)
returns bigint
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_evento orvix_fis.reinf_evento;
begin
    if p_id_reinf_evento is null then
        return null;
    end if;
    select * into v_evento from orvix_fis.reinf_evento where id_reinf_evento = p_id_reinf_evento::bigint;
    if not found then
        raise exception 'Evento Reinf % não encontrado.', p_id_reinf_evento;
    end if;
    if v_evento.id_reinf_apuracao <> v_apuracao.id_reinf_apuracao then
        raise exception 'O evento % não pertence à apuração %.', p_id_reinf_evento, v_apuracao.id_reinf_apuracao;
    end if;
    if v_evento.tipo_evento <> p_tipo_evento then
        raise exception 'O evento % é do tipo %, não %.', p_id_reinf_evento, v_evento.tipo_evento, p_tipo_evento;
    end if;
    if v_evento.situacao_rfb <> 'A'
       or exists (select 1 from orvix_fis.reinf_evento r where r.id_reinf_evento_referencia = v_evento.id_reinf_evento) then
        return null;
    end if;
    return pkg_reinf_apuracao.novo_evento(v_apuracao.id_reinf_apuracao, 'R9000', v_evento.id_reinf_evento);
end $$;

-- R-9000 rows for every accepted, unreferenced event of a type in the assessment.
create or replace procedure pkg_reinf_apuracao.gerareventoexclusao(p_id_reinf_apuracao numeric, p_tipo_evento text)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_tipo text := pkg_reinf_apuracao.tipo_evento_normalizado(p_tipo_evento);
begin
    if v_tipo is null or not v_tipo = any (pkg_reinf_apuracao.tipos_excluiveis()) then
        raise exception 'Eventos do tipo % não podem ser excluídos pelo R-9000.', coalesce(p_tipo_evento, '(vazio)');
    end if;
    perform pkg_reinf_apuracao.gerar_exclusao(v_apuracao.id_reinf_apuracao, e.id_reinf_evento, v_tipo)
       from orvix_fis.reinf_evento e
      where e.id_reinf_apuracao = v_apuracao.id_reinf_apuracao and e.tipo_evento = v_tipo
        and e.situacao_rfb = 'A'
      order by e.id_reinf_evento;
end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor2010(p_id_reinf_apuracao numeric)
language plpgsql as $$ begin call pkg_reinf_apuracao.gerareventoexclusao(p_id_reinf_apuracao, 'R2010'); end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor2050(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R2050'); end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor2055(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R2055'); end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor2060(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R2060'); end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor4010(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R4010'); end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor4020(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R4020'); end $$;

-- The event an accepted R-9000 row excluded, checked against the type the caller releases.
create or replace function pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento numeric, p_tipo_evento text)
returns bigint
language plpgsql stable as $$
declare
    v_exclusao orvix_fis.reinf_evento;
    v_excluido orvix_fis.reinf_evento;
begin
    select * into v_exclusao from orvix_fis.reinf_evento where id_reinf_evento = p_id_reinf_evento::bigint;
    if not found or v_exclusao.tipo_evento <> 'R9000' then
        raise exception 'Evento de exclusão R-9000 % não encontrado.', p_id_reinf_evento;
    end if;
    if v_exclusao.situacao_rfb <> 'A' then
        raise exception 'A exclusão % ainda não foi aceita pela Receita; o evento excluído não pode ser liberado.',
            p_id_reinf_evento;
    end if;
    select * into v_excluido from orvix_fis.reinf_evento where id_reinf_evento = v_exclusao.id_reinf_evento_referencia;
    if not found or v_excluido.tipo_evento <> p_tipo_evento then
        raise exception 'A exclusão % não se refere a um evento %.', p_id_reinf_evento, p_tipo_evento;
    end if;
    return v_excluido.id_reinf_evento;
end $$;

-- Releasing an excluded event detaches its detail from it: R-2010 items leave the event (the
-- next assessment takes them again), the other detail rows lose their event (assessed rows
-- are rebuilt by the next assessment, hand-entered rows get a new event at the next closing
-- and may be edited until then). The excluded row itself stays as the history of the period.
create or replace procedure pkg_reinf_apuracao.liberarr2010excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    delete from orvix_fis.reinf_servicos_tomados
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R2010');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr2050excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_2050 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R2050');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr2055excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_2055 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R2055');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr2060excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_2060 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R2060');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr4010excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_4010 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R4010');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr4020excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_4020 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R4020');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr4040excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_4040 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R4040');
end $$;

create or replace procedure pkg_reinf_apuracao.liberarr4080excluido(p_id_reinf_evento numeric)
language plpgsql as $$
begin
    update orvix_fis.reinf_4080 set id_reinf_evento = null
     where id_reinf_evento = pkg_reinf_apuracao.evento_excluido(p_id_reinf_evento, 'R4080');
end $$;

-- Payments of the month to persons (p_tipo_entidade 'F', income tax only) or firms ('J'):
-- the invoices paid in the assessment's month by its establishments, one row per invoice and
-- nature of income with the sums of its withheld taxes by class. Invoice and nature pairs that
-- a row of the assessment with an event still carries (a sent event's) are left out, matched by
-- the nature the ERP gave the row: a sent row is never declared again under another nature.
create or replace function pkg_reinf_apuracao.pagamentos_periodo(p_id_reinf_apuracao numeric, p_tipo_entidade text)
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
                          and r.id_reinf_evento is not null
                          and r.sequencial_nota_entrada = n.sequencial_nota_entrada
                          and r.natureza_apurada
                              is not distinct from t.codigo_natureza_rendimento)
       and not exists (select 1 from orvix_fis.reinf_4020 r
                        where r.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
                          and r.id_reinf_evento is not null
                          and r.sequencial_nota_entrada = n.sequencial_nota_entrada
                          and r.natureza_apurada
                              is not distinct from t.codigo_natureza_rendimento)
     group by n.sequencial_nota_entrada, t.codigo_natureza_rendimento;
end $$;

-- The month's payments (pagamentos_periodo) with the gross amount each declares. An invoice
-- under several natures declares its gross amount once: what no row with an event declares yet
-- is split in proportion to each nature's withheld base (evenly without one), the rounding
-- remainder on the last nature, so the shares add up to the invoice.
create or replace function pkg_reinf_apuracao.pagamentos_rateados(p_id_reinf_apuracao numeric, p_tipo_entidade text)
returns table (sequencial_nota_entrada bigint, codigo_empresa bigint, codigo_fornecedor bigint, data date,
               codigo_natureza_rendimento integer, codigo_tipo_imposto integer, valor_bruto numeric,
               base_ir numeric, valor_ir numeric, base_agregado numeric, valor_agregado numeric,
               base_csll numeric, valor_csll numeric, base_cofins numeric, valor_cofins numeric,
               base_pis_pasep numeric, valor_pis_pasep numeric, bruto_natureza numeric)
language sql stable as $$
    with lidos as (
        select p.*, greatest(p.base_ir, p.base_agregado, p.base_csll, p.base_cofins, p.base_pis_pasep) as base_rateio,
               p.valor_bruto - pkg_reinf_apuracao.bruto_declarado(p_id_reinf_apuracao, p.sequencial_nota_entrada)
                   as restante
          from pkg_reinf_apuracao.pagamentos_periodo(p_id_reinf_apuracao, p_tipo_entidade) p
    ), partes as (
        select l.*,
               case when sum(l.base_rateio) over w > 0
                    then round(l.restante * l.base_rateio / sum(l.base_rateio) over w, 2)
                    else round(l.restante / count(*) over w, 2) end as parte,
               row_number() over (w order by l.codigo_natureza_rendimento nulls last) as ordem,
               count(*) over w as quantas
          from lidos l
        window w as (partition by l.sequencial_nota_entrada)
    )
    select pt.sequencial_nota_entrada, pt.codigo_empresa, pt.codigo_fornecedor, pt.data,
           pt.codigo_natureza_rendimento, pt.codigo_tipo_imposto, pt.valor_bruto, pt.base_ir, pt.valor_ir,
           pt.base_agregado, pt.valor_agregado, pt.base_csll, pt.valor_csll, pt.base_cofins, pt.valor_cofins,
           pt.base_pis_pasep, pt.valor_pis_pasep,
           case when pt.ordem = pt.quantas
                then pt.restante - (sum(pt.parte) over (partition by pt.sequencial_nota_entrada) - pt.parte)
                else pt.parte end
      from partes pt
$$;

-- The movement types of a series (every stored one, also those no builder makes), from
-- orvix_fis.reinf_tipo_evento.
create or replace function pkg_reinf_apuracao.tipos_da_serie(p_serie text)
returns text[]
language sql stable return array(
    select tipo_evento::text from orvix_fis.reinf_tipo_evento
     where serie = p_serie and not fechamento and not reabertura
     order by tipo_evento);

create or replace function pkg_reinf_apuracao.tipos_serie_2000()
returns text[]
language sql stable return pkg_reinf_apuracao.tipos_da_serie('R2000');

create or replace function pkg_reinf_apuracao.tipos_serie_4000()
returns text[]
language sql stable return pkg_reinf_apuracao.tipos_da_serie('R4000');

-- Whether the assessment holds an event of those types, sent or to be sent, that no R-9000
-- excludes.
create or replace function pkg_reinf_apuracao.possui_eventos(p_id_reinf_apuracao numeric, p_tipos text[])
returns boolean
language sql stable return exists (
    select 1 from orvix_fis.reinf_evento e
     where e.id_reinf_apuracao = p_id_reinf_apuracao::bigint
       and e.tipo_evento = any (p_tipos)
       and not exists (select 1 from orvix_fis.reinf_evento r where r.id_reinf_evento_referencia = e.id_reinf_evento));

-- The R-2000 movement of the month is closed at the Receita: more closings than reopenings
-- were accepted.
create or replace function pkg_reinf_apuracao.serie_2000_fechada(p_id_reinf_apuracao numeric)
returns boolean
language sql stable return (
    select count(*) filter (where tipo_evento = 'R2099') > count(*) filter (where tipo_evento = 'R2098')
      from orvix_fis.reinf_evento
     where id_reinf_apuracao = p_id_reinf_apuracao::bigint and situacao_rfb = 'A'
       and tipo_evento in ('R2098', 'R2099'));

-- The R-2000 movement was closed and then reopened at the Receita, and is open now.
create or replace function pkg_reinf_apuracao.serie_2000_reaberta(p_id_reinf_apuracao numeric)
returns boolean
language sql stable return (
    exists (select 1 from orvix_fis.reinf_evento
             where id_reinf_apuracao = p_id_reinf_apuracao::bigint and tipo_evento = 'R2098' and situacao_rfb = 'A')
    and not pkg_reinf_apuracao.serie_2000_fechada(p_id_reinf_apuracao));

create or replace function pkg_reinf_apuracao.gerar_evento_unico(p_id_reinf_apuracao numeric, p_tipo_evento text,
                                                      p_necessario boolean)
returns bigint
language plpgsql as $$
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(p_id_reinf_apuracao, p_tipo_evento);
    if p_necessario then
        return pkg_reinf_apuracao.novo_evento(p_id_reinf_apuracao, p_tipo_evento);
    end if;
    return null;
end $$;

-- Ids for a run's new events, ascending: the k-th group of the run gets the k-th.
create or replace function pkg_reinf_apuracao.novos_ids_evento(p_quantidade bigint)
returns bigint[]
language sql volatile as $$
    select array(select nextval('orvix_fis.sq_reinf_evento') from generate_series(1, p_quantidade))
$$;

-- Typed rows (R-4040, R-4080) of an accepted event are withdrawn like the assessed ones: one
-- R-9000 for the event; once accepted, liberarr4040excluido/liberarr4080excluido detach the
-- rows, which get a new event at the next closing.
create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor4040(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R4040'); end $$;

create or replace procedure pkg_reinf_apuracao.gerareventoexclusaor4080(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R4080'); end $$;
