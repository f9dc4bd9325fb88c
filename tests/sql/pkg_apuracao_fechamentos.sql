-- Closing and reopening rows only for the series a month has events of: one assessment per
-- case with the event rows given, then the three closing procedures; the pending closing and
-- reopening rows they leave are compared with the expected types.
\ir fixtures/pkg_apuracao.sql
\o /dev/null

-- Event rows of each case in order: type, state, and the state of an R-9000 excluding it.
create temp table casos (n integer, caso text, esperado text);
create temp table casos_eventos (n integer, ordem serial, tipo text, situacao text, exclusao text);
insert into casos values
    (1, 'no periodic event', ''),
    (2, 'R-2000 only', 'R2099'),
    (3, 'R-4000 only', 'R4099'),
    (4, 'both series', 'R2099,R4099'),
    (5, 'the R-4000 event excluded', 'R2099'),
    (6, 'R-4000 exclusion still pending', 'R2099'),
    (7, 'R-2000 closed at the Receita', 'R2098,R2099'),
    (8, 'R-2000 reopened, every event excluded', 'R2099'),
    (9, 'R-4000 reopened, every event excluded', ''),
    (10, 'stale closing of a month without events', '');
insert into casos_eventos (n, tipo, situacao, exclusao) values
    (1, 'R1000', 'A', null), (1, 'R1070', 'NE', null),
    (2, 'R2010', 'NE', null),
    (3, 'R4040', 'NE', null),
    (4, 'R2055', 'A', null), (4, 'R4020', 'P', null),
    (5, 'R2060', 'A', null), (5, 'R4010', 'A', 'A'),
    (6, 'R2050', 'A', null), (6, 'R4080', 'A', 'NE'),
    (7, 'R2050', 'A', null), (7, 'R2099', 'A', null),
    (8, 'R2010', 'A', 'A'), (8, 'R2099', 'A', null), (8, 'R2098', 'A', null),
    (9, 'R4020', 'A', 'A'), (9, 'R4099', 'A', null), (9, 'R4099', 'A', null),
    (10, 'R2099', 'NE', null), (10, 'R4099', 'NE', null);

create temp table apuracoes_caso as
select n, nextval('orvix_fis.sq_reinf_apuracao') as id from casos;
insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, classificacao_tributaria)
select id, 901, (date '2025-01-01' + n * interval '1 month')::date, '99' from apuracoes_caso;

do $$
declare
    v record;
    v_id bigint;
begin
    for v in select a.id, e.* from casos_eventos e join apuracoes_caso a using (n) order by e.ordem loop
        v_id := nextval('orvix_fis.sq_reinf_evento');
        insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb)
        values (v_id, v.id, v.tipo, 'N', v.situacao);
        if v.exclusao is not null then
            insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento,
                                                situacao_rfb, id_reinf_evento_referencia)
            values (nextval('orvix_fis.sq_reinf_evento'), v.id, 'R9000', 'N', v.exclusao, v_id);
        end if;
    end loop;
end $$;

grant select on apuracoes_caso to orvix_user;
set role orvix_user;
do $$
declare
    v_id numeric;
begin
    for v_id in select id from apuracoes_caso loop
        call pkg_reinf_apuracao.gerareventor2098(v_id);
        call pkg_reinf_apuracao.gerareventor2099(v_id);
        call pkg_reinf_apuracao.gerareventor4099(v_id);
    end loop;
end $$;
reset role;

do $$
begin
    perform pg_temp.confere('pending closing rows',
        $r$select c.n, c.caso,
                  coalesce(string_agg(e.tipo_evento, ',' order by e.tipo_evento)
                               filter (where e.tipo_evento in ('R2098', 'R2099', 'R4099') and e.situacao_rfb = 'NE'), '')
             from casos c join apuracoes_caso a using (n)
             left join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id
            group by c.n, c.caso$r$,
        $e$select n, caso, esperado from casos$e$);
end $$;
