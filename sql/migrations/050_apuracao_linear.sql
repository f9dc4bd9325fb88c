-- Assessment procedures whose time grew faster than their rows.
-- The R-2010, R-4010 and R-4020 assessments joined every detail row to its event's group by
-- (establishment, supplier). After a re-assessment the planner still saw the replaced rows in
-- the statistics, estimated one row and joined the two lists in a nested loop: quadratic in
-- the month's rows. Each row now carries the rank of its group and takes its event id from
-- an array by that rank, so no join depends on an estimate. Ids, order and rows are unchanged.
-- Removing the unsent events looked, per event, for events referring to it; with the same
-- stale estimate that became a nested loop over the event table. The R-4010/R-4020 rows of
-- those events were set to null one event at a time by the foreign key, then deleted.
set client_encoding = 'UTF8';

-- Unsent rows of a type are replaced by a new assessment; a row that another row references,
-- or whose batch may be held by the Receita, is never removed. The referenced events are hashed once instead of being looked up per row.
create or replace function pkg_reinf_apuracao.excluir_nao_enviados(p_id_reinf_apuracao numeric, p_tipo_evento text)
returns void
language sql as $$
    delete from orvix_fis.reinf_evento e
     where e.id_reinf_apuracao = p_id_reinf_apuracao
       and e.tipo_evento = p_tipo_evento
       and e.situacao_rfb = 'NE'
       and not e.possivelmente_recebido
       and e.id_reinf_evento not in (select r.id_reinf_evento_referencia from orvix_fis.reinf_evento r
                                      where r.id_reinf_evento_referencia is not null)
$$;

-- Ids for a run's new events, ascending: the k-th group of the run gets the k-th.
create function pkg_reinf_apuracao.novos_ids_evento(p_quantidade bigint)
returns bigint[]
language sql volatile as $$
    select array(select nextval('orvix_fis.sq_reinf_evento') from generate_series(1, p_quantidade))
$$;

-- R-2010: every item of the month's invoices (by issue date) that carry social-security
-- withholding on at least one item; one event per establishment and supplier.
create or replace procedure pkg_reinf_apuracao.apurarservicostomados(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
    v_estabelecimentos bigint[] := array(select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa));
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R2010');

    with itens as materialized (
        select i.sequencial_item_entrada, dense_rank() over (order by n.codigo_empresa, n.codigo_fornecedor) as grupo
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

-- R-4010: income tax withheld from persons on the invoices paid in the month; one row per
-- invoice and nature of income, one event per establishment and beneficiary.
create or replace procedure pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    -- The rows of the events about to go are removed first: the cascade would set their
    -- event to null one event at a time, only for the next statement to delete them.
    -- The ids go through an array so that the delete looks them up by index, whatever the
    -- estimate of the events.
    delete from orvix_fis.reinf_4010
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao
       and id_reinf_evento = any (array(
           select e.id_reinf_evento from orvix_fis.reinf_evento e
            where e.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
              and e.tipo_evento = 'R4010'
              and e.situacao_rfb = 'NE'
              and not e.possivelmente_recebido
              and e.id_reinf_evento not in (select x.id_reinf_evento_referencia from orvix_fis.reinf_evento x
                                             where x.id_reinf_evento_referencia is not null)));
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4010');
    delete from orvix_fis.reinf_4010
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null;

    with pagamentos as materialized (
        select p.*, dense_rank() over (order by p.codigo_empresa, p.codigo_fornecedor) as grupo
          from pkg_reinf_apuracao.pagamentos_periodo(v_apuracao.id_reinf_apuracao, 'F') p
    ), grupos as materialized (
        select pkg_reinf_apuracao.novos_ids_evento((select max(grupo) from pagamentos)) as ids
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select unnest(ids), v_apuracao.id_reinf_apuracao, 'R4010', 'N', 'NE' from grupos
    )
    insert into orvix_fis.reinf_4010 (id_reinf_4010, id_reinf_apuracao, id_reinf_evento, codigo_empresa,
        codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento,
        valor_bruto, rendimento_tributavel, valor_ir)
    select nextval('orvix_fis.sq_reinf_4010'), v_apuracao.id_reinf_apuracao, g.ids[p.grupo], p.codigo_empresa,
           p.codigo_tipo_imposto, p.sequencial_nota_entrada, p.data, p.codigo_fornecedor,
           p.codigo_natureza_rendimento, p.valor_bruto, p.base_ir, p.valor_ir
      from pagamentos p cross join grupos g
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
    -- The rows of the events about to go are removed first: the cascade would set their
    -- event to null one event at a time, only for the next statement to delete them.
    -- The ids go through an array so that the delete looks them up by index, whatever the
    -- estimate of the events.
    delete from orvix_fis.reinf_4020
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao
       and id_reinf_evento = any (array(
           select e.id_reinf_evento from orvix_fis.reinf_evento e
            where e.id_reinf_apuracao = v_apuracao.id_reinf_apuracao
              and e.tipo_evento = 'R4020'
              and e.situacao_rfb = 'NE'
              and not e.possivelmente_recebido
              and e.id_reinf_evento not in (select x.id_reinf_evento_referencia from orvix_fis.reinf_evento x
                                             where x.id_reinf_evento_referencia is not null)));
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R4020');
    delete from orvix_fis.reinf_4020
     where id_reinf_apuracao = v_apuracao.id_reinf_apuracao and id_reinf_evento is null;

    with pagamentos as materialized (
        select p.*, dense_rank() over (order by p.codigo_empresa, p.codigo_fornecedor) as grupo
          from pkg_reinf_apuracao.pagamentos_periodo(v_apuracao.id_reinf_apuracao, 'J') p
    ), grupos as materialized (
        select pkg_reinf_apuracao.novos_ids_evento((select max(grupo) from pagamentos)) as ids
    ), eventos as (
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        select unnest(ids), v_apuracao.id_reinf_apuracao, 'R4020', 'N', 'NE' from grupos
    )
    insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, id_reinf_evento, codigo_empresa,
        codigo_tipo_imposto, sequencial_nota_entrada, data, codigo_fornecedor, codigo_natureza_rendimento,
        valor_bruto, base_ir, valor_ir, base_agregado, valor_agregado, base_csll, valor_csll,
        base_cofins, valor_cofins, base_pis_pasep, valor_pis_pasep)
    select nextval('orvix_fis.sq_reinf_4020'), v_apuracao.id_reinf_apuracao, g.ids[p.grupo], p.codigo_empresa,
           p.codigo_tipo_imposto, p.sequencial_nota_entrada, p.data, p.codigo_fornecedor,
           p.codigo_natureza_rendimento, p.valor_bruto, p.base_ir, p.valor_ir, p.base_agregado, p.valor_agregado,
           p.base_csll, p.valor_csll, p.base_cofins, p.valor_cofins, p.base_pis_pasep, p.valor_pis_pasep
      from pagamentos p cross join grupos g
     order by p.codigo_empresa, p.codigo_fornecedor, p.data, p.sequencial_nota_entrada, p.codigo_natureza_rendimento;
end $$;
