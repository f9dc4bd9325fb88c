-- Process events: one pending R-1070 per process, linked to every suspension of the process
-- with one operation; a sent process gets a new event only when a suspension was added,
-- changed or withdrawn, or its validity changed, and waits while its event is in processing; a
-- withdrawn process is excluded.
\ir fixtures/pkg_apuracao.sql
\o /dev/null
select id as apuracao from apuracao_teste \gset

-- Another contributor's process and one without suspensions never get an event.
insert into orvix_fis.reinf_processo (id_reinf_processo, codigo_empresa, codigo_tipo_processo, numero_processo,
                                      inicio_validade, fim_validade, codigo_autoria_da_acao) values
    (904, 903, 1, '90000000000000004', date '2027-01-01', null, null),
    (905, 901, 1, '90000000000000005', date '2027-01-01', null, null);
insert into orvix_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo, codigo_suspensao,
                                                codigo_indicativo_suspensao, data_decisao) values
    (907, 904, 1, 1, date '2027-01-10');

-- Pending R-1070 rows of the assessment: process, operation, suspension codes in link order,
-- and whether the links copy the suspensions as they are. An event mixing processes or
-- operations shows both.
create function pg_temp.pendentes() returns table (processo text, operacao text, suspensoes text, copia boolean)
language sql as $$
    select string_agg(distinct s.id_reinf_processo::text, ','), string_agg(distinct rap.tipo_operacao, ','),
           string_agg(s.codigo_suspensao::text, ',' order by rap.id_reinf_apuracao_processo),
           bool_and((rap.codigo_suspensao, rap.codigo_indicativo_suspensao, rap.data_decisao,
                     rap.codigo_indicativo_deposito)
                    is not distinct from
                    (s.codigo_suspensao, s.codigo_indicativo_suspensao, s.data_decisao, s.codigo_indicativo_deposito))
      from orvix_fis.reinf_evento e
      left join orvix_fis.reinf_apuracao_processo rap using (id_reinf_evento)
      left join orvix_fis.reinf_processo_suspensao s using (id_reinf_processo_suspensao)
     where e.id_reinf_apuracao = (select id from apuracao_teste)
       and e.tipo_evento = 'R1070' and e.situacao_rfb = 'NE'
     group by e.id_reinf_evento $$;

-- What the Receita's answer to the unanswered event of a process would record.
create function pg_temp.responder(p_processo bigint, p_situacao text) returns void language sql as $$
    update orvix_fis.reinf_evento e set situacao_rfb = p_situacao
     where e.tipo_evento = 'R1070' and e.situacao_rfb <> 'A'
       and e.id_reinf_evento in (select rap.id_reinf_evento from orvix_fis.reinf_apuracao_processo rap
                                   join orvix_fis.reinf_processo_suspensao s using (id_reinf_processo_suspensao)
                                  where s.id_reinf_processo = p_processo) $$;

-- Processes in force in March of the head and of its branch, each included once with all of
-- its suspensions; assessing again replaces the unsent rows.
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('never sent', 'select * from pg_temp.pendentes()',
                       $e$values ('901', 'I', '1,2', true), ('902', 'I', '1', true)$e$);

-- Accepted and unchanged, or in processing: nothing.
select pg_temp.responder(901, 'A'), pg_temp.responder(902, 'P');
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('sent, unchanged', 'select * from pg_temp.pendentes()',
                       $e$select null::text, null::text, null::text, null::boolean where false$e$);

-- A new suspension of the accepted process: one alteration with the whole list. The process
-- in processing waits for its answer.
insert into orvix_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo, codigo_suspensao,
        codigo_indicativo_suspensao, data_decisao) values
    (905, 901, 3, 4, date '2027-03-05'),
    (906, 902, 2, 4, date '2027-03-06');
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('new suspension', 'select * from pg_temp.pendentes()',
                       $e$values ('901', 'A', '1,2,3', true)$e$);

-- Once answered, a changed decision date is an alteration too, again with the whole list; the
-- process that was in processing now declares its new suspension.
select pg_temp.responder(901, 'A'), pg_temp.responder(902, 'A');
update orvix_fis.reinf_processo_suspensao set data_decisao = date '2027-01-11' where id_reinf_processo_suspensao = 901;
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('changed suspension', 'select * from pg_temp.pendentes()',
                       $e$values ('901', 'A', '1,2,3', true), ('902', 'A', '1,2', true)$e$);

-- Once those are accepted the Receita holds every list as it is: nothing more.
select pg_temp.responder(901, 'A'), pg_temp.responder(902, 'A');
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('alterations accepted', 'select * from pg_temp.pendentes()',
                       $e$select null::text, null::text, null::text, null::boolean where false$e$);

-- A withdrawn suspension leaves the list: an alteration with the others.
update orvix_fis.reinf_processo_suspensao set excluida = true where id_reinf_processo_suspensao = 905;
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('withdrawn suspension', 'select * from pg_temp.pendentes()',
                       $e$values ('901', 'A', '1,2', true)$e$);

-- An end of validity before the month is declared all the same: the Receita holds the process
-- open-ended until told.
select pg_temp.responder(901, 'A');
update orvix_fis.reinf_processo set fim_validade = date '2027-02-28' where id_reinf_processo = 901;
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('ended before the month', 'select * from pg_temp.pendentes()',
                       $e$values ('901', 'A', '1,2', true)$e$);
select pg_temp.responder(901, 'A');
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('end accepted', 'select * from pg_temp.pendentes()',
                       $e$select null::text, null::text, null::text, null::boolean where false$e$);

-- A withdrawn process the Receita holds is excluded; once that is accepted nothing more, and
-- taken back it is included again.
update orvix_fis.reinf_processo set excluido = true where id_reinf_processo = 902;
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('withdrawn process', 'select * from pg_temp.pendentes()',
                       $e$values ('902', 'E', '1,2', true)$e$);
select pg_temp.responder(902, 'A');
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('exclusion accepted', 'select * from pg_temp.pendentes()',
                       $e$select null::text, null::text, null::text, null::boolean where false$e$);
update orvix_fis.reinf_processo set excluido = false where id_reinf_processo = 902;
call pkg_reinf_apuracao.apurarprocessosjudiciais(:apuracao);
select pg_temp.confere('taken back', 'select * from pg_temp.pendentes()',
                       $e$values ('902', 'I', '1,2', true)$e$);
