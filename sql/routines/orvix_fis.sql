-- Functions and triggers of the fiscal tables: the assessment's delete guard and the layout
-- version in force on a date.
-- Current definition of every routine; scripts/db.sh applies it after the migrations on each
-- build of the templates. Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- An assessment whose events reached the Receita keeps its history: it cannot be deleted.
create or replace function orvix_fis.reinf_apuracao_antes_excluir() returns trigger
language plpgsql as $$
begin
    if exists (select 1 from orvix_fis.reinf_evento e
                where e.id_reinf_apuracao = old.id_reinf_apuracao
                  and (e.situacao_rfb in ('P', 'A') or e.possivelmente_recebido)) then
        raise exception 'A apuração % possui eventos enviados à Receita e não pode ser excluída.',
            old.id_reinf_apuracao;
    end if;
    return old;
end $$;

create or replace trigger reinf_apuracao_antes_excluir before delete on orvix_fis.reinf_apuracao
    for each row execute function orvix_fis.reinf_apuracao_antes_excluir();

-- Layout version in force on a date: the code (0-6) and the version text; building blocks of
-- the assessment package's version functions. Before the first layout, the first one.
create or replace function orvix_fis.reinf_codigo_versao(p_data date) returns smallint
language sql stable return (
    select coalesce(
        (select codigo from orvix_fis.reinf_versao_leiaute
          where p_data >= data_inicio and (data_fim is null or p_data <= data_fim)),
        (select min(codigo) from orvix_fis.reinf_versao_leiaute)));

create or replace function orvix_fis.reinf_versao(p_data date) returns varchar
language sql stable return (
    select versao from orvix_fis.reinf_versao_leiaute where codigo = orvix_fis.reinf_codigo_versao(p_data));
