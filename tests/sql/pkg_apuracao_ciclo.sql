-- Life of an assessment in the package: a new assessment replaces the unsent rows and keeps
-- the sent ones with their detail; exclusions only for accepted, unreferenced events; the
-- release makes the excluded data assessable again; hand-entered rows get their events;
-- closing rows, reopening, and the errors for impossible input.
\ir fixtures/pkg_apuracao.sql
\o /dev/null
select id as apuracao from apuracao_teste \gset

create function pg_temp.apurar(p_id numeric) returns void language plpgsql as $$
begin
    call pkg_reinf_apuracao.apurarservicostomados(p_id);
    call pkg_reinf_apuracao.apurarcreditopessoafisica(p_id);
    call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id);
    call pkg_reinf_apuracao.apurarproducaorural(p_id);
end $$;

-- What the Receita's answers would record.
create function pg_temp.marcar(p_id bigint, p_situacao text) returns void language sql as $$
    update orvix_fis.reinf_evento
       set situacao_rfb = p_situacao, numero_protocolo = '1.2.202703.' || p_id, data_transmissao = localtimestamp
     where id_reinf_evento = p_id $$;

-- The event of a group.
create function pg_temp.evento_2010(p_empresa bigint, p_fornecedor bigint) returns bigint language sql as $$
    select distinct st.id_reinf_evento from orvix_fis.reinf_servicos_tomados st
      join orvix_mat.item_entrada i using (sequencial_item_entrada)
      join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
     where st.id_reinf_apuracao = (select id from apuracao_teste)
       and n.codigo_empresa = p_empresa and n.codigo_fornecedor = p_fornecedor $$;

select pg_temp.apurar(:apuracao);

-- The Receita accepted the R-2010 of (901, 901) and the R-2055 of producer D; the R-4020 of
-- (901, 902) is in processing.
create temp table enviados as
select pg_temp.evento_2010(901, 901) as r2010,
       (select distinct id_reinf_evento from orvix_fis.reinf_4020 where codigo_empresa = 901 and codigo_fornecedor = 902) as r4020,
       (select id_reinf_evento from orvix_fis.reinf_2055 where numero_inscricao = '44444444444') as r2055,
       pg_temp.evento_2010(902, 901) as r2010_nao_enviado;
select pg_temp.marcar(r2010, 'A'), pg_temp.marcar(r4020, 'P'), pg_temp.marcar(r2055, 'A') from enviados;

create temp table antes as
select 'evento' as o, to_jsonb(e) as linha from orvix_fis.reinf_evento e where situacao_rfb <> 'NE'
union all select 'st', to_jsonb(st) from orvix_fis.reinf_servicos_tomados st where id_reinf_evento = (select r2010 from enviados)
union all select '4020', to_jsonb(r) from orvix_fis.reinf_4020 r where id_reinf_evento = (select r4020 from enviados)
union all select '2055', to_jsonb(r) from orvix_fis.reinf_2055 r where id_reinf_evento = (select r2055 from enviados)
union all select '2055a', to_jsonb(a) from orvix_fis.reinf_2055_aquisicao a
    join orvix_fis.reinf_2055 r using (id_reinf_2055) where r.id_reinf_evento = (select r2055 from enviados);

-- A new March invoice of supplier B with labour withholding arrives; then a new assessment.
insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, especie, serie,
        nota_entrada, data_emissao, data_entrada, data_pagamento, valor_total) values
    (912, 901, 902, 'NFS', '1', 12, date '2027-03-20', date '2027-03-20', date '2027-03-22', 600.00);
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
        valor_total, codigo_tipo_servico, prev_possui_contribuicao, prev_base_calculo, prev_retencao_principal) values
    (915, 912, 1, 5001, 600.00, 100000001, 1, 600.00, 66.00);
set role orvix_user;
select pg_temp.apurar(:'apuracao');
reset role;

do $$
begin
    perform pg_temp.confere('sent rows and their detail unchanged',
        $r$select o, linha from antes$r$,
        $e$select 'evento', to_jsonb(e) from orvix_fis.reinf_evento e where situacao_rfb <> 'NE'
           union all select 'st', to_jsonb(st) from orvix_fis.reinf_servicos_tomados st where id_reinf_evento = (select r2010 from enviados)
           union all select '4020', to_jsonb(r) from orvix_fis.reinf_4020 r where id_reinf_evento = (select r4020 from enviados)
           union all select '2055', to_jsonb(r) from orvix_fis.reinf_2055 r where id_reinf_evento = (select r2055 from enviados)
           union all select '2055a', to_jsonb(a) from orvix_fis.reinf_2055_aquisicao a
               join orvix_fis.reinf_2055 r using (id_reinf_2055) where r.id_reinf_evento = (select r2055 from enviados)$e$);
    if exists (select 1 from orvix_fis.reinf_evento where id_reinf_evento = (select r2010_nao_enviado from enviados)) then
        raise exception 'the unsent R-2010 event was not replaced';
    end if;
    -- the unsent groups came back once, the new invoice formed its own group
    perform pg_temp.confere('R-2010 after the new assessment',
        $r$select n.codigo_empresa, n.codigo_fornecedor, e.situacao_rfb, count(*)
             from orvix_fis.reinf_servicos_tomados st join orvix_fis.reinf_evento e using (id_reinf_evento)
             join orvix_mat.item_entrada i using (sequencial_item_entrada)
             join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
            where st.id_reinf_apuracao = (select id from apuracao_teste)
            group by e.id_reinf_evento, n.codigo_empresa, n.codigo_fornecedor, e.situacao_rfb$r$,
        $e$values (901::bigint, 901::bigint, 'A', 3::bigint), (902, 901, 'NE', 1), (901, 902, 'NE', 1)$e$);
    perform pg_temp.confere('counts after the new assessment',
        $r$select 'R4020', count(*) from orvix_fis.reinf_4020 where id_reinf_apuracao = (select id from apuracao_teste)
           union all select 'R2055', count(*) from orvix_fis.reinf_2055 where id_reinf_apuracao = (select id from apuracao_teste)
           union all select tipo_evento, count(*) from orvix_fis.reinf_evento
            where id_reinf_apuracao = (select id from apuracao_teste) group by tipo_evento$r$,
        $e$values ('R4020', 4::bigint), ('R2055', 2), ('R2010', 3), ('R2055', 2), ('R4010', 1), ('R4020', 3)$e$);
end $$;

-- Exclusion: only accepted, unreferenced events get an R-9000 row, once.
call pkg_reinf_apuracao.gerareventoexclusaor2010(:apuracao);
call pkg_reinf_apuracao.gerareventoexclusaor2010(:apuracao);
select r4020 as r4020, r2055 as r2055, r2010 as r2010 from enviados \gset
call pkg_reinf_apuracao.gerareventoexclusaor4020(:apuracao, :r4020);
call pkg_reinf_apuracao.gerareventoexclusaor2055(:apuracao, :r2055);
call pkg_reinf_apuracao.gerareventoexclusaor2055(:apuracao, :r2055);
call pkg_reinf_apuracao.gerareventoexclusaor2055(:apuracao, null);
do $$
begin
    perform pg_temp.confere('R-9000 rows',
        $r$select x.situacao_evento, x.situacao_rfb, r.tipo_evento, r.situacao_rfb
             from orvix_fis.reinf_evento x join orvix_fis.reinf_evento r on r.id_reinf_evento = x.id_reinf_evento_referencia
            where x.tipo_evento = 'R9000' and x.id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values ('N', 'NE', 'R2010', 'A'), ('N', 'NE', 'R2055', 'A')$e$);
end $$;

-- The in-processing R-4020 is accepted later; the generic procedure excludes it.
select pg_temp.marcar(r4020, 'A') from enviados;
call pkg_reinf_apuracao.gerareventoexclusao(:apuracao, 'R-4020');
do $$
begin
    if (select count(*) from orvix_fis.reinf_evento
         where tipo_evento = 'R9000' and id_reinf_evento_referencia = (select r4020 from enviados)) <> 1 then
        raise exception 'generic exclusion of R-4020 did not create one R-9000 row';
    end if;
end $$;

-- Release: refused while the exclusion is not accepted; then the excluded data come back.
create temp table exclusoes as
select r.tipo_evento, x.id_reinf_evento as r9000
  from orvix_fis.reinf_evento x join orvix_fis.reinf_evento r on r.id_reinf_evento = x.id_reinf_evento_referencia
 where x.tipo_evento = 'R9000';
select (select r9000 from exclusoes where tipo_evento = 'R2010') as x2010,
       (select r9000 from exclusoes where tipo_evento = 'R2055') as x2055,
       (select r9000 from exclusoes where tipo_evento = 'R4020') as x4020 \gset
do $$
begin
    perform pg_temp.confere('release refused',
        $r$select pg_temp.erro(format('call pkg_reinf_apuracao.liberarr2010excluido(%s)', (select r9000 from exclusoes where tipo_evento = 'R2010')))$r$,
        $e$select format('A exclusão %s ainda não foi aceita pela Receita; o evento excluído não pode ser liberado.',
                         (select r9000 from exclusoes where tipo_evento = 'R2010'))$e$);
end $$;
select pg_temp.marcar(r9000, 'A') from exclusoes;
do $$
begin
    perform pg_temp.confere('release of the wrong type',
        $r$select pg_temp.erro(format('call pkg_reinf_apuracao.liberarr2055excluido(%s)', (select r9000 from exclusoes where tipo_evento = 'R2010')))$r$,
        $e$select format('A exclusão %s não se refere a um evento R2055.', (select r9000 from exclusoes where tipo_evento = 'R2010'))$e$);
end $$;
call pkg_reinf_apuracao.liberarr2010excluido(:x2010);
call pkg_reinf_apuracao.liberarr2055excluido(:x2055);
call pkg_reinf_apuracao.liberarr4020excluido(:x4020);
call pkg_reinf_apuracao.liberarr4020excluido(:x4020);
do $$
begin
    if exists (select 1 from orvix_fis.reinf_servicos_tomados where id_reinf_evento = (select r2010 from enviados))
       or exists (select 1 from orvix_fis.reinf_2055 where id_reinf_evento = (select r2055 from enviados))
       or exists (select 1 from orvix_fis.reinf_4020 where id_reinf_evento = (select r4020 from enviados)) then
        raise exception 'released events still carry their detail';
    end if;
    if (select count(*) from orvix_fis.reinf_evento e join enviados s on e.id_reinf_evento in (s.r2010, s.r2055, s.r4020)
         where e.situacao_rfb = 'A') <> 3 then
        raise exception 'the excluded events must stay as history';
    end if;
end $$;
select pg_temp.apurar(:apuracao);
do $$
begin
    -- everything is pending again, with the same content as the first assessment
    perform pg_temp.confere('after release and a new assessment',
        $r$select 'R2010', n.codigo_empresa, n.codigo_fornecedor, count(*)
             from orvix_fis.reinf_servicos_tomados st join orvix_fis.reinf_evento e using (id_reinf_evento)
             join orvix_mat.item_entrada i using (sequencial_item_entrada)
             join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
            where st.id_reinf_apuracao = (select id from apuracao_teste) and e.situacao_rfb = 'NE'
            group by e.id_reinf_evento, n.codigo_empresa, n.codigo_fornecedor
           union all
           select 'R2055', r.codigo_empresa, null, count(*)
             from orvix_fis.reinf_2055 r join orvix_fis.reinf_evento e using (id_reinf_evento)
             join orvix_fis.reinf_2055_aquisicao a using (id_reinf_2055)
            where r.id_reinf_apuracao = (select id from apuracao_teste) and e.situacao_rfb = 'NE'
            group by e.id_reinf_evento, r.codigo_empresa
           union all
           select 'R4020', r.codigo_empresa, r.codigo_fornecedor, count(*)
             from orvix_fis.reinf_4020 r join orvix_fis.reinf_evento e using (id_reinf_evento)
            where r.id_reinf_apuracao = (select id from apuracao_teste) and e.situacao_rfb = 'NE'
            group by e.id_reinf_evento, r.codigo_empresa, r.codigo_fornecedor$r$,
        $e$values ('R2010', 901::bigint, 901::bigint, 3::bigint), ('R2010', 902, 901, 1), ('R2010', 901, 902, 1),
                  ('R2055', 901, null, 2), ('R2055', 902, null, 1),
                  ('R4020', 901, 901, 1), ('R4020', 901, 902, 2), ('R4020', 902, 901, 1)$e$);
end $$;

-- Hand-entered rows: one event per R-2050/R-2060 row, per establishment (R-4040) and per
-- establishment and paying source (R-4080); a second generation replaces them; a sent one is kept.
insert into orvix_fis.reinf_2050 (id_reinf_2050, id_reinf_apuracao, codigo_empresa, valor_contribuicao)
values (901, :apuracao, 901, 120.00), (902, :apuracao, 902, 60.00);
insert into orvix_fis.reinf_2050_comercializacao (id_reinf_2050_comercializacao, id_reinf_2050,
        indicativo_comercializacao, valor_receita_bruta)
values (901, 901, 1, 10000.00), (902, 902, 1, 5000.00);
insert into orvix_fis.reinf_2060 (id_reinf_2060, id_reinf_apuracao, codigo_empresa) values (901, :apuracao, 901);
insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, codigo_empresa, data_fato_gerador,
        descricao_pagamento, codigo_natureza_rendimento, valor_liquido, valor_base_ir, valor_ir)
values (901, :apuracao, 901, date '2027-03-10', 'Brindes', 19009, 650.00, 1000.00, 350.00),
       (902, :apuracao, 901, date '2027-03-11', 'Brindes', 19009, 650.00, 1000.00, 350.00),
       (903, :apuracao, 902, date '2027-03-12', 'Brindes', 19009, 650.00, 1000.00, 350.00);
insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, codigo_empresa, data_recebimento,
        id_entidade_fonte_pagadora, codigo_natureza_rendimento, valor_bruto, valor_base_ir, valor_ir)
values (901, :apuracao, 901, date '2027-03-10', 18, 15043, 1000.00, 1000.00, 15.00),
       (902, :apuracao, 902, date '2027-03-11', 18, 15043, 1000.00, 1000.00, 15.00),
       (903, :apuracao, 901, date '2027-03-12', 11, 15043, 1000.00, 1000.00, 15.00);

create function pg_temp.gerar_manuais(p_id numeric) returns void language plpgsql as $$
begin
    call pkg_reinf_apuracao.gerareventor2050(p_id);
    call pkg_reinf_apuracao.gerareventor2060(p_id);
    call pkg_reinf_apuracao.gerareventor4040(p_id);
    call pkg_reinf_apuracao.gerareventor4080(p_id);
end $$;
create function pg_temp.eventos_manuais() returns table (tipo text, chave bigint, linhas bigint, situacao text)
language sql as $$
    select 'R2050', r.id_reinf_2050, count(*), e.situacao_rfb from orvix_fis.reinf_2050 r
      join orvix_fis.reinf_evento e using (id_reinf_evento) where e.tipo_evento = 'R2050' group by 1, 2, 4, e.id_reinf_evento
    union all
    select 'R2060', r.id_reinf_2060, count(*), e.situacao_rfb from orvix_fis.reinf_2060 r
      join orvix_fis.reinf_evento e using (id_reinf_evento) where e.tipo_evento = 'R2060' group by 1, 2, 4, e.id_reinf_evento
    union all
    select 'R4040', r.codigo_empresa, count(*), e.situacao_rfb from orvix_fis.reinf_4040 r
      join orvix_fis.reinf_evento e using (id_reinf_evento) where e.tipo_evento = 'R4040' group by 1, 2, 4, e.id_reinf_evento
    union all
    select 'R4080', r.id_entidade_fonte_pagadora, count(*), e.situacao_rfb from orvix_fis.reinf_4080 r
      join orvix_fis.reinf_evento e using (id_reinf_evento) where e.tipo_evento = 'R4080' group by 1, 2, 4, e.id_reinf_evento
$$;

select pg_temp.gerar_manuais(:apuracao);
select pg_temp.gerar_manuais(:apuracao);
select pg_temp.marcar(id_reinf_evento, 'A') from orvix_fis.reinf_2050 where id_reinf_2050 = 901;
select pg_temp.gerar_manuais(:apuracao);
do $$
begin
    perform pg_temp.confere('events of hand-entered rows',
        $r$select * from pg_temp.eventos_manuais()
           union all select 'eventos', null, count(*), null from orvix_fis.reinf_evento
            where id_reinf_apuracao = (select id from apuracao_teste) and tipo_evento in ('R2050', 'R2060', 'R4040', 'R4080')$r$,
        $e$values ('R2050', 901::bigint, 1::bigint, 'A'), ('R2050', 902, 1, 'NE'), ('R2060', 901, 1, 'NE'),
                  ('R4040', 901, 2, 'NE'), ('R4040', 902, 1, 'NE'), ('R4080', 18, 1, 'NE'), ('R4080', 18, 1, 'NE'),
                  ('R4080', 11, 1, 'NE'), ('eventos', null, 8, null)$e$);
end $$;

-- The accepted R-2050 is excluded and released: its row gets a new event at the next closing.
select id_reinf_evento as r2050 from orvix_fis.reinf_2050 where id_reinf_2050 = 901 \gset
call pkg_reinf_apuracao.gerareventoexclusaor2050(:apuracao, :r2050);
select pg_temp.marcar(id_reinf_evento, 'A') from orvix_fis.reinf_evento where id_reinf_evento_referencia = :r2050;
select id_reinf_evento as x2050 from orvix_fis.reinf_evento where id_reinf_evento_referencia = :r2050 \gset
call pkg_reinf_apuracao.liberarr2050excluido(:x2050);
select pg_temp.gerar_manuais(:apuracao);
do $$
begin
    if (select e.situacao_rfb from orvix_fis.reinf_2050 r join orvix_fis.reinf_evento e using (id_reinf_evento)
         where r.id_reinf_2050 = 901) is distinct from 'NE' then
        raise exception 'released R-2050 row did not get a new pending event';
    end if;
end $$;

-- Closing rows: one pending row each, replaced by a new closing (the reopening R-2098 only
-- for a closed month); reopening an unsent closing removes them and keeps a sent one.
call pkg_reinf_apuracao.gerareventor2099(:apuracao);
call pkg_reinf_apuracao.gerareventor4099(:apuracao);
call pkg_reinf_apuracao.gerareventor2099(:apuracao);
call pkg_reinf_apuracao.gerareventor4099(:apuracao);
call pkg_reinf_apuracao.gerareventor2098(:apuracao);
do $$
begin
    perform pg_temp.confere('closing rows',
        $r$select tipo_evento, situacao_rfb, count(*) from orvix_fis.reinf_evento
            where id_reinf_apuracao = (select id from apuracao_teste) and tipo_evento in ('R2098', 'R2099', 'R4099')
            group by 1, 2$r$,
        $e$values ('R2099', 'NE', 1::bigint), ('R4099', 'NE', 1)$e$);
end $$;
select pg_temp.marcar(id_reinf_evento, 'A') from orvix_fis.reinf_evento
 where id_reinf_apuracao = :apuracao and tipo_evento = 'R4099';
call pkg_reinf_apuracao.gerareventor4099(:apuracao);
call pkg_reinf_apuracao.reabrirapuracao(:apuracao);
do $$
begin
    perform pg_temp.confere('after reopening',
        $r$select tipo_evento, situacao_rfb, count(*) from orvix_fis.reinf_evento
            where id_reinf_apuracao = (select id from apuracao_teste) and tipo_evento in ('R2098', 'R2099', 'R4099')
            group by 1, 2$r$,
        $e$values ('R4099', 'A', 1::bigint)$e$);
end $$;

-- Impossible input gets a clear message.
do $$
begin
    perform pg_temp.confere('errors',
        $r$select c, pg_temp.erro(c) from (values
              ('call pkg_reinf_apuracao.apurarservicostomados(987654)'),
              ('call pkg_reinf_apuracao.apurarcreditopessoajuridica(null)'),
              ('call pkg_reinf_apuracao.gerareventor2099(987654)'),
              ('call pkg_reinf_apuracao.gerareventoexclusao(' || (select id from apuracao_teste) || ', ''R1000'')'),
              ('call pkg_reinf_apuracao.gerareventoexclusaor2055(' || (select id from apuracao_teste) || ', 987654)'),
              ('call pkg_reinf_apuracao.gerareventoexclusaor2055(' || (select id from apuracao_teste) || ', '
                   || (select r2010 from enviados) || ')'),
              ('call pkg_reinf_apuracao.liberarr4010excluido(987654)')) t(c)$r$,
        $e$select c, m from (values
              ('call pkg_reinf_apuracao.apurarservicostomados(987654)', 'Apuração Reinf 987654 não encontrada.'),
              ('call pkg_reinf_apuracao.apurarcreditopessoajuridica(null)', 'Não foi informada a apuração Reinf.'),
              ('call pkg_reinf_apuracao.gerareventor2099(987654)', 'Apuração Reinf 987654 não encontrada.'),
              ('call pkg_reinf_apuracao.gerareventoexclusao(' || (select id from apuracao_teste) || ', ''R1000'')',
               'Eventos do tipo R1000 não podem ser excluídos pelo R-9000.'),
              ('call pkg_reinf_apuracao.gerareventoexclusaor2055(' || (select id from apuracao_teste) || ', 987654)',
               'Evento Reinf 987654 não encontrado.'),
              ('call pkg_reinf_apuracao.gerareventoexclusaor2055(' || (select id from apuracao_teste) || ', '
                   || (select r2010 from enviados) || ')',
               format('O evento %s é do tipo R2010, não R2055.', (select r2010 from enviados))),
              ('call pkg_reinf_apuracao.liberarr4010excluido(987654)', 'Evento de exclusão R-9000 987654 não encontrado.')) t(c, m)$e$);
end $$;
