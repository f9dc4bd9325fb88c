-- Open assessments of October and November 2026 for each contributor of the group (the own
-- branch is an establishment of the head company's assessment), the hand-typed rows, then every
-- sequence past the demo keys. Sent in month order, October declares the contributors and their
-- processes; November keeps the same contributor data, so it declares neither again. November's
-- keys start at 11, clear of the small keys that tests insert by hand.
set client_encoding = 'UTF8';

insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, situacao, ambiente,
        classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha,
        possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf, contato_tel_fixo,
        contato_tel_celular, contato_email, validade_inicial_contribuinte, validade_final_contribuinte,
        id_resonsavel_bloco_4000, usuario_alteracao, data_alteracao) values
    (1, 1, date '2026-10-01', 'AB', 1, '99', 1, 0, 0, 0, 'ANA BEATRIZ COSTA', '52998224725', '1932345678',
        '19987654321', 'fiscal@orvixdemo.com.br', date '2026-01-01', null, 1, 'orvix', timestamp '2026-11-03 09:15:00'),
    (2, 3, date '2026-10-01', 'AB', 1, '99', 0, 0, 0, 0, 'ROBERTO ALVES FERREIRA', '45612378955', '3433121234',
        '19981112233', 'contato@associadademo.com.br', date '2026-01-01', null, 2, 'orvix', timestamp '2026-11-03 09:20:00'),
    (11, 1, date '2026-11-01', 'AB', 1, '99', 1, 0, 0, 0, 'ANA BEATRIZ COSTA', '52998224725', '1932345678',
        '19987654321', 'fiscal@orvixdemo.com.br', date '2026-01-01', null, 1, null, null),
    (12, 3, date '2026-11-01', 'AB', 1, '99', 0, 1, 0, 0, 'ROBERTO ALVES FERREIRA', '45612378955', '3433121234',
        '19981112233', 'contato@associadademo.com.br', date '2026-01-01', null, 2, null, null);

-- Hand-typed rows of October: the head company's commercialization of its own rural production
-- (R-2050) and the associated company's contribution on gross revenue (R-2060), with a
-- reduction of the base and a process that does not suspend enforceability.
update orvix_fis.reinf_apuracao set indicativo_desoneracao_folha = 1 where id_reinf_apuracao = 2;

insert into orvix_fis.reinf_2050 (id_reinf_2050, id_reinf_apuracao, codigo_empresa, tipo_inscricao, numero_inscricao,
        valor_contribuicao, valor_contribuicao_gilrat, valor_contribuicao_senar) values
    (1, 1, 1, 1, '11222333000181', 1800.00, 150.00, 375.00);
insert into orvix_fis.reinf_2050_comercializacao (id_reinf_2050_comercializacao, id_reinf_2050,
        indicativo_comercializacao, valor_receita_bruta) values
    (1, 1, 1, 150000.00);

insert into orvix_fis.reinf_2060 (id_reinf_2060, id_reinf_apuracao, codigo_empresa, tipo_inscricao, numero_inscricao) values
    (1, 2, 3, 1, '44555666000181');
insert into orvix_fis.reinf_2060_atividade (id_reinf_2060_atividade, id_reinf_2060, codigo_atividade_economica,
        valor_receita_atividade, valor_contrib_receita_bruta) values
    (1, 1, '00000025', 80000.00, 3510.00);
insert into orvix_fis.reinf_2060_ajuste (id_reinf_2060_ajuste, id_reinf_2060_atividade, tipo_ajuste, codigo_ajuste,
        valor_ajuste, descricao_ajuste, data_ajuste) values
    (1, 1, 0, 6, 2000.00, 'Vendas canceladas', '2026-10');
insert into orvix_fis.reinf_2060_processo (id_reinf_2060_processo, id_reinf_2060_atividade, id_reinf_processo_suspensao,
        valor_contribuicao_suspensa) values
    (1, 1, 4, 500.00);

-- Hand-typed rows of November: the head company's payments to beneficiaries it cannot identify
-- (R-4040; net amount grossed up at 35 %: base = net / 0.65), and the advertising campaigns the
-- associated company ran for the wholesale customer, which withheld 1.5 % income tax on
-- payment (R-4080).
insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, codigo_empresa, data_fato_gerador,
        descricao_pagamento, codigo_natureza_rendimento, valor_liquido, valor_base_ir, valor_ir) values
    (11, 11, 1, date '2026-11-09', 'Prêmios em dinheiro sorteados na feira agropecuária de Campinas', 19009,
        6500.00, 10000.00, 3500.00),
    (12, 11, 1, date '2026-11-24', 'Brindes distribuídos a visitantes do estande', 19009, 1950.00, 3000.00, 1050.00);
insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, codigo_empresa, data_recebimento,
        id_entidade_fonte_pagadora, codigo_natureza_rendimento, valor_bruto, valor_base_ir, valor_ir, observacao) values
    (11, 12, 3, date '2026-11-10', 18, 20001, 20000.00, 20000.00, 300.00, 'Campanha de lançamento - NF 1187'),
    (12, 12, 3, date '2026-11-27', 18, 20001, 8000.00, 8000.00, 120.00, 'Campanha de Natal - NF 1203');

-- Keys of the demo were given explicitly: move every sq_<table> past its table's highest key.
do $$
declare
    s record;
    v_max bigint;
begin
    for s in
        select sn.nspname as esquema, sc.relname as sequencia, t.relname as tabela, a.attname as coluna
          from pg_class sc
          join pg_namespace sn on sn.oid = sc.relnamespace
          join pg_class t on t.relnamespace = sc.relnamespace and t.relname = substr(sc.relname, 4) and t.relkind = 'r'
          join pg_constraint k on k.conrelid = t.oid and k.contype = 'p' and array_length(k.conkey, 1) = 1
          join pg_attribute a on a.attrelid = t.oid and a.attnum = k.conkey[1]
         where sc.relkind = 'S' and sc.relname like 'sq\_%'
    loop
        execute format('select max(%I)::bigint from %I.%I', s.coluna, s.esquema, s.tabela) into v_max;
        if v_max is not null then
            perform setval(format('%I.%I', s.esquema, s.sequencia), v_max);
        end if;
    end loop;
end $$;
