-- Reinf tables keep their rules (one assessment per month, sent history kept, dependent rows
-- follow their event), the application role can do its work, and the accounting
-- inconsistencies are recorded per session.
set client_encoding = 'UTF8';

-- Objects that later migrations create (the assessment package) are granted to the
-- application role without grants of their own.
create schema pkg_teste_posterior;
create table pkg_teste_posterior.t (id bigint primary key);
create sequence pkg_teste_posterior.sq_t;
create function pkg_teste_posterior.f() returns integer language sql return 1;
create procedure pkg_teste_posterior.p(p_id numeric) language sql as $$
    insert into pkg_teste_posterior.t values (p_id) $$;
set role orvix_user;
call pkg_teste_posterior.p(nextval('pkg_teste_posterior.sq_t') + pkg_teste_posterior.f());
delete from pkg_teste_posterior.t;
reset role;

-- Work as the application does: through the role, keys from the sequences.
set role orvix_user;

create temp table ids as
select nextval('orvix_fis.sq_reinf_apuracao') as apuracao,
       nextval('orvix_fis.sq_reinf_evento') as evento_ne,
       nextval('orvix_fis.sq_reinf_evento') as evento_4040,
       nextval('orvix_fis.sq_reinf_evento') as evento_2010,
       nextval('orvix_fis.sq_reinf_4040') as r4040;

insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, classificacao_tributaria)
select apuracao, 1, date '2026-12-01', '06' from ids;
insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
select evento_ne, apuracao, 'R1000', 'N', 'NE' from ids
union all select evento_4040, apuracao, 'R4040', 'N', 'NE' from ids
union all select evento_2010, apuracao, 'R2010', 'N', 'NE' from ids;
insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, id_reinf_evento, codigo_empresa, data_fato_gerador,
        descricao_pagamento, codigo_natureza_rendimento, valor_liquido, valor_base_ir, valor_ir)
select r4040, apuracao, evento_4040, 1, date '2026-12-10', 'Brindes', 19009, 650.00, 650.00 / 0.65, 350.00 from ids;
insert into orvix_fis.reinf_servicos_tomados (id_reinf_servicos_tomados, id_reinf_apuracao, id_reinf_evento, sequencial_item_entrada)
select nextval('orvix_fis.sq_reinf_servicos_tomados'), apuracao, evento_2010, 3 from ids;

do $$
begin
    -- the IR base of 650.00 / 0.65 is stored with the column's two decimals
    if (select valor_base_ir from orvix_fis.reinf_4040 where id_reinf_4040 = (select r4040 from ids)) <> 1000.00 then
        raise exception 'R-4040 base not stored as 1000.00';
    end if;
    begin
        insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial)
        values (nextval('orvix_fis.sq_reinf_apuracao'), 1, date '2026-12-01');
        raise exception 'a second assessment of the same month was accepted';
    exception when unique_violation then null;
    end;
    begin
        insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial)
        values (nextval('orvix_fis.sq_reinf_apuracao'), 1, date '2026-12-15');
        raise exception 'a period not starting on the first day was accepted';
    exception when check_violation then null;
    end;
end $$;

-- Unsent events may be deleted: the hand-typed R-4040 row stays without event, the generated
-- R-2010 lines go with theirs.
delete from orvix_fis.reinf_evento
 where id_reinf_apuracao = (select apuracao from ids) and tipo_evento in ('R4040', 'R2010') and situacao_rfb = 'NE';
do $$
begin
    if (select id_reinf_evento from orvix_fis.reinf_4040 where id_reinf_4040 = (select r4040 from ids)) is not null then
        raise exception 'R-4040 row should have lost its event';
    end if;
    if exists (select 1 from orvix_fis.reinf_servicos_tomados where id_reinf_apuracao = (select apuracao from ids)) then
        raise exception 'R-2010 lines should go with their event';
    end if;
end $$;

-- Once an event reached the Receita the assessment cannot be deleted; before, it takes its rows along.
update orvix_fis.reinf_evento set situacao_rfb = 'A', numero_protocolo = '1.2.202611.0000001'
 where id_reinf_evento = (select evento_ne from ids);
do $$
begin
    begin
        delete from orvix_fis.reinf_apuracao where id_reinf_apuracao = (select apuracao from ids);
        raise exception 'an assessment with accepted events was deleted';
    exception when raise_exception then
        if sqlerrm not like '%possui eventos enviados%' then raise; end if;
    end;
end $$;
update orvix_fis.reinf_evento set situacao_rfb = 'NE' where id_reinf_evento = (select evento_ne from ids);
delete from orvix_fis.reinf_apuracao where id_reinf_apuracao = (select apuracao from ids);
do $$
begin
    if exists (select 1 from orvix_fis.reinf_evento where id_reinf_apuracao = (select apuracao from ids))
       or exists (select 1 from orvix_fis.reinf_4040 where id_reinf_apuracao = (select apuracao from ids)) then
        raise exception 'deleting an unsent assessment must remove its rows';
    end if;
end $$;

-- Accounting inconsistencies: the on-line accounting refuses an inconsistent invoice with the
-- CTB_ONLINE marker; the recorded list belongs to the session and is cleared afterwards.
call pkg_orvix.set_empresa(1);
do $$
begin
    begin
        call pkg_inconsistencia_contabil.contabiliza_nota_entrada(12);
        raise exception 'inconsistent invoice was accounted';
    exception when raise_exception then
        if sqlerrm not like 'CTB_ONLINE%' then raise; end if;
    end;
    call pkg_inconsistencia_contabil.contabiliza_nota_entrada(3);
    if (select contabilizada from orvix_mat.nota_entrada where sequencial_nota_entrada = 3) <> 1 then
        raise exception 'consistent invoice not marked as accounted';
    end if;
end $$;
call pkg_inconsistencia_contabil.grava_inconsistencia();
do $$
begin
    if (select string_agg(chave || ':' || descricao_erro, '|') from orvix_fis.inconsistencia_contabilizacao)
       is distinct from '12:Categoria 6 - DIVERSOS sem conta contábil.' then
        raise exception 'recorded inconsistencies: %',
            (select string_agg(chave || ':' || descricao_erro, '|') from orvix_fis.inconsistencia_contabilizacao);
    end if;
end $$;
-- recording again does not duplicate
call pkg_inconsistencia_contabil.grava_inconsistencia();
do $$ begin
    if (select count(*) from orvix_fis.inconsistencia_contabilizacao) <> 1 then raise exception 'duplicated inconsistencies'; end if;
end $$;
reset role;

\connect
do $$ begin
    if exists (select 1 from orvix_fis.inconsistencia_contabilizacao) then
        raise exception 'another session''s inconsistencies are visible';
    end if;
end $$;
call pkg_orvix.set_empresa(3);
call pkg_inconsistencia_contabil.grava_inconsistencia();
do $$ begin
    if exists (select 1 from orvix_fis.inconsistencia_contabilizacao) then
        raise exception 'company 3 has no inconsistent invoice';
    end if;
end $$;
call pkg_orvix.set_empresa(1);
call pkg_inconsistencia_contabil.grava_inconsistencia();
call pkg_inconsistencia_contabil.zera_inconsistencia();
do $$ begin
    if exists (select 1 from orvix_fis.inconsistencia_contabilizacao) then
        raise exception 'zera_inconsistencia left rows';
    end if;
end $$;
