-- A month of purchase invoices for the package benchmark: :itens items, 4 per invoice (one
-- with social-security withholding), IR and aggregated CSRF withheld on every invoice, 500
-- suppliers, two establishments of one contributor; assessment 1 is November 2026.
\set QUIET on
\pset tuples_only on
\pset format unaligned
insert into orvix_fis.empresa (codigo_empresa, razao_social, cgc, uf)
values (1, 'BENCH MATRIZ', '11.222.333/0001-81', 'SP'), (2, 'BENCH FILIAL', '11.222.333/0002-62', 'SP');
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf)
select s, s, 'J', 'FORNECEDOR ' || s, lpad(s::text, 8, '0') || '000100', 'SP' from generate_series(1, 500) s;
insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social)
select s, s, lpad(s::text, 8, '0') || '000100', 'FORNECEDOR ' || s from generate_series(1, 500) s;
insert into orvix_mat.material (codigo_material, nome, tipo) values (1, 'SERVICO', 'S'), (2, 'MATERIAL', 'P');
insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada,
        data_emissao, data_entrada, data_pagamento, valor_total)
select s, 1 + s % 2, 1 + s % 500, s, date '2026-11-01' + s % 30, date '2026-11-01' + s % 30,
       date '2026-11-01' + s % 30, 4000.00
  from generate_series(1, :itens / 4) s;
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
        valor_total, codigo_tipo_servico, prev_possui_contribuicao, prev_base_calculo, prev_retencao_principal)
select (n - 1) * 4 + k, n, k, case when k = 1 then 1 else 2 end, 1000.00,
       case when k = 1 then 100000001 end, case when k = 1 then 1 else 0 end,
       case when k = 1 then 1000.00 end, case when k = 1 then 110.00 end
  from generate_series(1, :itens / 4) n, generate_series(1, 4) k;
insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
        base_calculo, aliquota, imposto_creditado, codigo_natureza_rendimento)
select (n - 1) * 2 + k, n, case k when 1 then 5 else 9 end, 4000.00, case k when 1 then 1 else 4.65 end,
       case k when 1 then 40.00 else 186.00 end, 15043
  from generate_series(1, :itens / 4) n, generate_series(1, 2) k;
insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial) values (1, 1, date '2026-11-01');
-- Statistics for the documents only: analyzed while still empty, the Reinf tables would plan
-- every foreign-key check of the written rows as a scan of the whole event table, which a
-- database in use (whose event table has statistics) never does.
analyze orvix_fis.empresa, orvix_ven.entidade, orvix_mat.fornecedor, orvix_mat.material,
        orvix_mat.nota_entrada, orvix_mat.item_entrada, orvix_mat.tributacao_entrada;
