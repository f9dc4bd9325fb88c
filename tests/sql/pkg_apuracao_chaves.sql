-- Events are grouped by what the Receita keys them on, and an invoice's gross amount is
-- declared once across its natures of income.
\ir fixtures/pkg_apuracao.sql
\o /dev/null

-- A second supplier record of PRESTADORA A (same CNPJ, written without punctuation) and a
-- firm's invoice withheld under two natures.
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf, id_pais) values
    (906, 9906, 'J', 'PRESTADORA A LTDA (FILIAL RJ)', '11.111.111/0001-91', 'RJ', 105);
insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social) values
    (906, 906, '11111111000191', 'PRESTADORA A LTDA');
insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, especie, serie,
        nota_entrada, data_emissao, data_entrada, data_pagamento, valor_total, situacao) values
    (912, 901, 906, 'NFS', 'B', 12, date '2027-03-06', date '2027-03-06', date '2027-03-16', 4000.00, 'N'),
    (913, 901, 902, 'NFS', '1', 13, date '2027-03-09', date '2027-03-09', date '2027-03-19', 1000.00, 'N');
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
        valor_total, codigo_tipo_servico, prev_possui_contribuicao, prev_base_calculo, prev_retencao_principal) values
    (915, 912, 1, 5001, 4000.00, 100000001, 1, 4000.00, 440.00),
    (916, 913, 1, 5006, 1000.00, null, 0, null, null);
insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
        base_calculo, aliquota, imposto_creditado, codigo_natureza_rendimento) values
    (916, 912, 5, 4000.00, 1, 40.00, 15043),
    (917, 913, 5, 100.00, 1.5, 1.50, 15044),
    (918, 913, 9, 200.00, 4.65, 9.30, 15043);

select id as apuracao from apuracao_teste \gset
set role orvix_user;
call pkg_reinf_apuracao.apurarservicostomados(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
reset role;

do $$
begin
    -- both supplier records of one CNPJ at one establishment: one R-2010 event with both invoices
    perform pg_temp.confere('R-2010 by CNPJ',
        $r$select n.codigo_empresa, string_agg(distinct n.sequencial_nota_entrada::text, ',')
             from orvix_fis.reinf_servicos_tomados st
             join orvix_mat.item_entrada i using (sequencial_item_entrada)
             join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
            where st.id_reinf_apuracao = (select id from apuracao_teste)
            group by st.id_reinf_evento, n.codigo_empresa$r$,
        $e$values (901::bigint, '901,902,912'), (902, '903')$e$);
    perform pg_temp.confere('R-4020 by CNPJ',
        $r$select codigo_empresa, string_agg(sequencial_nota_entrada::text, ',' order by sequencial_nota_entrada
                                              , codigo_natureza_rendimento)
             from orvix_fis.reinf_4020 where id_reinf_apuracao = (select id from apuracao_teste)
            group by id_reinf_evento, codigo_empresa$r$,
        $e$values (901::bigint, '901,912'), (902, '903'), (901, '905,910,913,913')$e$);

    -- the gross amount split by the withheld base (100 : 200), the remainder on the last
    -- nature; an invoice under one nature declares all of it there
    perform pg_temp.confere('gross split by nature',
        $r$select sequencial_nota_entrada, codigo_natureza_rendimento, valor_bruto, valor_bruto_natureza
             from orvix_fis.reinf_4020
            where id_reinf_apuracao = (select id from apuracao_teste) and sequencial_nota_entrada in (905, 913)$r$,
        $e$values (905::bigint, 15044, 7000.00, 7000.00), (913, 15043, 1000.00, 666.67), (913, 15044, 1000.00, 333.33)$e$);
end $$;

-- Hand-entered receipts: one R-4080 event per establishment and paying source's CNPJ, even when
-- the source is registered twice and one establishment receives from it too.
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf, id_pais) values
    (907, 9907, 'J', 'FONTE PAGADORA', '66.666.666/0001-66', 'SP', 105),
    (908, 9908, 'J', 'FONTE PAGADORA (CADASTRO ANTIGO)', '66666666000166', 'SP', 105);
insert into orvix_fis.reinf_4080 (id_reinf_4080, id_reinf_apuracao, codigo_empresa, data_recebimento,
        id_entidade_fonte_pagadora, codigo_natureza_rendimento, valor_bruto, valor_base_ir, valor_ir) values
    (901, :apuracao, 901, date '2027-03-05', 907, 15043, 100.00, 100.00, 1.50),
    (902, :apuracao, 901, date '2027-03-05', 908, 15043, 200.00, 200.00, 3.00),
    (903, :apuracao, 902, date '2027-03-06', 907, 15043, 300.00, 300.00, 4.50);
set role orvix_user;
call pkg_reinf_apuracao.gerareventor4080(p_id_reinf_apuracao => :apuracao);
reset role;
do $$
begin
    perform pg_temp.confere('R-4080 by establishment and CNPJ',
        $r$select codigo_empresa, string_agg(id_reinf_4080::text, ',' order by id_reinf_4080)
             from orvix_fis.reinf_4080 where id_reinf_apuracao = (select id from apuracao_teste)
            group by id_reinf_evento, codigo_empresa$r$,
        $e$values (901::bigint, '901,902'), (902, '903')$e$);
end $$;

-- CPRB: one row per establishment and month; a second row of the head office is refused with
-- the establishment named, a work site (CNO) of the same company is another establishment.
insert into orvix_fis.reinf_2060 (id_reinf_2060, id_reinf_apuracao, codigo_empresa, tipo_inscricao, numero_inscricao)
values (901, :apuracao, 901, 1, null), (902, :apuracao, 901, 4, '51.000.12345/67');
set role orvix_user;
call pkg_reinf_apuracao.gerareventor2060(p_id_reinf_apuracao => :apuracao);
reset role;
insert into orvix_fis.reinf_2060 (id_reinf_2060, id_reinf_apuracao, codigo_empresa, tipo_inscricao)
values (903, :apuracao, 901, 1);
do $$
begin
    perform pg_temp.confere('second CPRB row of an establishment',
        $r$select pg_temp.erro(format('call pkg_reinf_apuracao.gerareventor2060(%s)', (select id from apuracao_teste)))$r$,
        $e$values ('A CPRB do estabelecimento CNPJ 12345678000195 foi informada em mais de uma linha nesta apuração. '
                   'Cada estabelecimento tem uma só linha por mês: junte as atividades numa linha e exclua a outra.')$e$);
    perform pg_temp.confere('CPRB events kept',
        $r$select id_reinf_2060, id_reinf_evento is not null from orvix_fis.reinf_2060
            where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values (901::bigint, true), (902, true), (903, false)$e$);
end $$;
