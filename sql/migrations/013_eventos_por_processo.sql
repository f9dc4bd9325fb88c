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

