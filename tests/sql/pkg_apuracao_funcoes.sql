-- The package's functions: layout version of a date (old periods included), the first month
-- without movement for R-2099, and the contributor rules that drive R-1000 and the screen.
\ir fixtures/pkg_apuracao.sql
\o /dev/null

do $$
begin
    perform pg_temp.confere('layout version by date',
        $r$select d, pkg_reinf_apuracao.buscacodigoversaoreinf(d), pkg_reinf_apuracao.buscaversaoreinf(d)
             from (values (timestamp '2018-04-30 10:00'), (timestamp '2018-08-31 23:59'), (timestamp '2018-09-01'),
                          (timestamp '2018-11-21'), (timestamp '2020-06-01'), (timestamp '2023-03-20 18:00'),
                          (timestamp '2023-03-21'), (timestamp '2023-06-19'), (timestamp '2026-11-01')) t(d)$r$,
        $e$values (timestamp '2018-04-30 10:00', 0, '1.03.00'), (timestamp '2018-08-31 23:59', 0, '1.03.00'),
                  (timestamp '2018-09-01', 1, '1.03.02'), (timestamp '2018-11-21', 2, '1.04.00'),
                  (timestamp '2020-06-01', 3, '1.05.00'), (timestamp '2023-03-20 18:00', 4, '1.05.01'),
                  (timestamp '2023-03-21', 5, '2.01.01'), (timestamp '2023-06-19', 6, '2.01.02'),
                  (timestamp '2026-11-01', 6, '2.01.02')$e$);
end $$;

-- The ways the module calls them: the server clock, a date column, an untyped parameter.
set role orvix_user;
do $$
begin
    if pkg_reinf_apuracao.buscacodigoversaoreinf(localtimestamp) <> 6
       or (select pkg_reinf_apuracao.buscaversaoreinf(a.data_inicial) from orvix_fis.reinf_apuracao a
            where a.id_reinf_apuracao = 1) <> '2.01.02'
       or pkg_reinf_apuracao.buscaversaoreinf('2019-01-15') <> '1.04.00' then
        raise exception 'version functions not callable as the module calls them';
    end if;
end $$;
reset role;

-- compSemMovto: August 2018 had an accepted R-2010, September and October none (September
-- only an R-2055, which is no movement for the closing).
insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial)
select 900 + m, 901, make_date(2018, m, 1) from generate_series(8, 11) m;
insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb, numero_recibo)
values (90801, 908, 'R2010', 'A', '1-08'), (90901, 909, 'R2055', 'A', '1-09'), (91001, 910, 'R2010', 'NE', null);
do $$
begin
    perform pg_temp.confere('first month without movement',
        $r$select m, pkg_reinf_apuracao.primeiraapuracaosemmovto(900 + m) from generate_series(8, 11) m$r$,
        $e$values (8, '2018-08'), (9, '2018-09'), (10, '2018-09'), (11, null)$e$);
end $$;
-- once the August R-2010 is excluded, there was no movement from August on
insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb, id_reinf_evento_referencia)
values (90802, 908, 'R9000', 'A', 90801);
do $$
begin
    if pkg_reinf_apuracao.primeiraapuracaosemmovto(910) is distinct from '2018-08' then
        raise exception 'an excluded R-2010 still counts as movement';
    end if;
end $$;
delete from orvix_fis.reinf_evento where id_reinf_apuracao between 908 and 911;
delete from orvix_fis.reinf_apuracao where id_reinf_apuracao between 908 and 911;

-- R-1000 and the contributor rules, step by step. March 2027 (fixture) and April 2027 of the
-- same contributor; each step changes the data, generates R-1000 for its assessment and
-- reads the pending R-1000 rows and the three rules of both assessments.
insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, classificacao_tributaria,
        contato_nome, contato_cpf, validade_inicial_contribuinte)
values (nextval('orvix_fis.sq_reinf_apuracao'), 901, date '2027-04-01', '99', 'RESPONSAVEL TESTE', '52998224725',
        date '2027-01-01');
create temp table abril as select max(id_reinf_apuracao) as id from orvix_fis.reinf_apuracao where codigo_empresa = 901;

create temp table passos (n integer, descricao text, comando text, apuracao text, esperado text);
insert into passos values
    (1, 'never sent', '', 'marco', '1 NE | marco 1 1 1 | abril 1 1 1'),
    (2, 'generated again', '', 'marco', '1 NE | marco 1 1 1 | abril 1 1 1'),
    (3, 'in processing',
        $$update orvix_fis.reinf_evento set situacao_rfb = 'P' where tipo_evento = 'R1000'$$,
        'marco', '0 NE | marco 0 0 0 | abril 0 0 0'),
    (4, 'accepted',
        $$update orvix_fis.reinf_evento set situacao_rfb = 'A', data_transmissao = timestamp '2027-04-05 10:00'
           where tipo_evento = 'R1000';
          update orvix_fis.reinf_apuracao set validade_inicial_autorizada = date '2027-01-01'
           where id_reinf_apuracao = (select id from apuracao_teste)$$,
        'marco', '0 NE | marco 0 0 0 | abril 0 0 0'),
    (5, 'next month, same data', '', 'abril', '0 NE | marco 0 0 0 | abril 0 0 0'),
    (6, 'alteration asked for',
        $$update orvix_fis.reinf_apuracao set data_alteracao = timestamp '2027-04-10 08:00'
           where id_reinf_apuracao = (select id from abril)$$,
        'abril', '1 NE | marco 0 0 0 | abril 0 1 1'),
    (7, 'contact changed',
        $$update orvix_fis.reinf_apuracao set data_alteracao = null, contato_email = 'novo@teste.com.br'
           where id_reinf_apuracao = (select id from abril)$$,
        'abril', '1 NE | marco 0 0 0 | abril 0 1 1'),
    (8, 'validity changed',
        $$update orvix_fis.reinf_apuracao set contato_email = null, validade_inicial_contribuinte = date '2027-04-01'
           where id_reinf_apuracao = (select id from abril)$$,
        'abril', '1 NE | marco 0 0 0 | abril 0 1 1'),
    (9, 'back to the accepted data',
        $$update orvix_fis.reinf_apuracao set validade_inicial_contribuinte = date '2027-01-01'
           where id_reinf_apuracao = (select id from abril)$$,
        'abril', '0 NE | marco 0 0 0 | abril 0 0 0');

create function pg_temp.regras(p_id numeric) returns text language sql as $$
    select concat_ws(' ', pkg_reinf_apuracao.primeiratransmissaor1000(codigo_empresa, id_reinf_apuracao),
                     pkg_reinf_apuracao.habilitardadoscontribuinte(codigo_empresa, id_reinf_apuracao),
                     pkg_reinf_apuracao.habilitarvalidadecontribuinte(codigo_empresa, id_reinf_apuracao))
      from orvix_fis.reinf_apuracao where id_reinf_apuracao = p_id $$;

create temp table resultados (n integer, descricao text, obtido text);
do $$
declare
    p record;
    v_id numeric;
begin
    for p in select * from passos order by n loop
        if p.comando <> '' then execute p.comando; end if;
        v_id := case p.apuracao when 'marco' then (select id from apuracao_teste) else (select id from abril) end;
        call pkg_reinf_apuracao.gerareventor1000(v_id);
        insert into resultados
        select p.n, p.descricao,
               (select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R1000' and situacao_rfb = 'NE')
               || ' NE | marco ' || pg_temp.regras((select id from apuracao_teste))
               || ' | abril ' || pg_temp.regras((select id from abril));
    end loop;
    perform pg_temp.confere('R-1000 and contributor rules',
        'select n, descricao, obtido from resultados', 'select n, descricao, esperado from passos');
end $$;

-- The rules read the company from the assessment when the screen has none yet, and another
-- contributor has its own first R-1000.
do $$
begin
    if pkg_reinf_apuracao.primeiratransmissaor1000(null, (select id from apuracao_teste)) <> 0
       or pkg_reinf_apuracao.primeiratransmissaor1000(903, null) <> 1
       or pkg_reinf_apuracao.primeiratransmissaor1000(902, null) <> 0 then
        raise exception 'first R-1000 rule per contributor';
    end if;
end $$;
