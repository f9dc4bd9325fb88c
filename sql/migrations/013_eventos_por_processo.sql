-- R-1070: one event per process carrying its whole list of suspensions. The Receita keeps one
-- record per process and an alteration replaces its list, so every event of a process declares
-- all of its suspensions.
set client_encoding = 'UTF8';

-- Each link row keeps the suspension as the event declared it, so that a later assessment can
-- tell an unchanged process from one whose suspensions changed after it was sent.
alter table orvix_fis.reinf_apuracao_processo
    add column codigo_suspensao            bigint,
    add column codigo_indicativo_suspensao smallint,
    add column data_decisao                date,
    add column codigo_indicativo_deposito  char(1);
comment on column orvix_fis.reinf_apuracao_processo.codigo_suspensao is
    'suspension as declared by the event (with the next three columns)';

-- Rows written before: what the suspension holds now is the best knowledge of what was sent.
update orvix_fis.reinf_apuracao_processo rap
   set codigo_suspensao = s.codigo_suspensao,
       codigo_indicativo_suspensao = s.codigo_indicativo_suspensao,
       data_decisao = s.data_decisao,
       codigo_indicativo_deposito = s.codigo_indicativo_deposito
  from orvix_fis.reinf_processo_suspensao s
 where s.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao;

-- Processes of the contributor in force in the month, with at least one suspension (the layout
-- needs one), that no sent event declares as they are now: never sent (inclusion), or with a
-- suspension added or changed since the last sent event of each suspension (alteration).
-- A process whose event is in processing waits for the answer. Each new event is linked to
-- every suspension of its process, all with the event's operation.
create or replace procedure pkg_reinf_apuracao.apurarprocessosjudiciais(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(v_apuracao.id_reinf_apuracao, 'R1070');

    with enviadas as materialized (
        select s.id_reinf_processo, rap.id_reinf_processo_suspensao, e.id_reinf_evento, e.situacao_rfb,
               rap.codigo_suspensao, rap.codigo_indicativo_suspensao, rap.data_decisao,
               rap.codigo_indicativo_deposito
          from orvix_fis.reinf_apuracao_processo rap
          join orvix_fis.reinf_evento e on e.id_reinf_evento = rap.id_reinf_evento
          join orvix_fis.reinf_processo_suspensao s on s.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
         where e.tipo_evento = 'R1070' and e.situacao_rfb in ('P', 'A')
    ), declaradas as (
        select distinct on (id_reinf_processo_suspensao) *
          from enviadas
         order by id_reinf_processo_suspensao, id_reinf_evento desc
    ), processos as (
        select p.id_reinf_processo,
               case when exists (select 1 from enviadas en where en.id_reinf_processo = p.id_reinf_processo)
                    then 'A' else 'I' end as tipo_operacao
          from orvix_fis.reinf_processo p
         where p.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(v_apuracao.codigo_empresa))
           and p.inicio_validade < (v_apuracao.data_inicial + interval '1 month')::date
           and (p.fim_validade is null or p.fim_validade >= v_apuracao.data_inicial)
           and not exists (select 1 from enviadas en
                            where en.id_reinf_processo = p.id_reinf_processo and en.situacao_rfb = 'P')
           and exists (select 1
                         from orvix_fis.reinf_processo_suspensao s
                         left join declaradas d on d.id_reinf_processo_suspensao = s.id_reinf_processo_suspensao
                        where s.id_reinf_processo = p.id_reinf_processo
                          and (d.id_reinf_processo_suspensao is null
                               or (d.codigo_suspensao, d.codigo_indicativo_suspensao, d.data_decisao,
                                   d.codigo_indicativo_deposito)
                                  is distinct from
                                  (s.codigo_suspensao, s.codigo_indicativo_suspensao, s.data_decisao,
                                   s.codigo_indicativo_deposito)))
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
            data_decisao, codigo_indicativo_deposito)
    select nextval('orvix_fis.sq_reinf_apuracao_processo'), l.*
      from (select n.id_reinf_evento, s.id_reinf_processo_suspensao, n.tipo_operacao, s.codigo_suspensao,
                   s.codigo_indicativo_suspensao, s.data_decisao, s.codigo_indicativo_deposito
              from novos n
              join orvix_fis.reinf_processo_suspensao s on s.id_reinf_processo = n.id_reinf_processo
             order by n.id_reinf_evento, s.id_reinf_processo_suspensao) l;
end $$;
