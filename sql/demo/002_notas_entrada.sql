-- Purchase invoices of October (already accounted) and November 2026 (pending), with
-- social-security withholding on assignment of labour, withheld IR/CSLL/COFINS/PIS under their
-- natures of income, rural production acquisitions and suspending processes.
set client_encoding = 'UTF8';

insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, codigo_categoria,
        especie, serie, nota_entrada, data_emissao, data_entrada, data_pagamento, valor_mercadorias,
        valor_servicos, valor_total, contabilizada) values
    -- October, head company
    (1, 1, 101, 1, 'NFS', 'A', 998, date '2026-10-05', date '2026-10-06', date '2026-10-15', 0, 20000.00, 20000.00, 1),
    (2, 1, 104, 2, 'NFS', 'E', 431, date '2026-10-10', date '2026-10-10', date '2026-10-20', 0, 12000.00, 12000.00, 1),
    -- November, head company
    (3, 1, 101, 1, 'NFS', 'A', 1021, date '2026-11-03', date '2026-11-04', date '2026-11-10', 0, 20000.00, 20000.00, 0),
    (4, 1, 101, 1, 'NFS', 'A', 1035, date '2026-11-20', date '2026-11-21', date '2026-11-30', 0, 8000.00, 8000.00, 0),
    (5, 1, 102, 1, 'NFS', 'U', 7788, date '2026-11-05', date '2026-11-05', date '2026-11-12', 0, 35000.00, 35000.00, 0),
    (6, 1, 104, 2, 'NFS', 'E', 447, date '2026-11-12', date '2026-11-12', date '2026-11-16', 0, 12000.00, 12000.00, 0),
    (7, 1, 106, 7, 'INV', null, 2026117, date '2026-11-18', date '2026-11-18', date '2026-11-25', 0, 30000.00, 30000.00, 0),
    (8, 1, 201, 2, 'RPA', null, 31, date '2026-11-08', date '2026-11-08', date '2026-11-10', 0, 5000.00, 5000.00, 0),
    (9, 1, 202, 3, 'REC', null, 11, date '2026-11-05', date '2026-11-05', date '2026-11-05', 0, 6000.00, 6000.00, 0),
    (10, 1, 301, 4, 'NFP', '1', 5501, date '2026-11-06', date '2026-11-06', date '2026-11-13', 60000.00, 0, 60000.00, 0),
    (11, 1, 302, 4, 'NFP', '1', 332, date '2026-11-19', date '2026-11-19', date '2026-11-26', 15000.00, 0, 15000.00, 0),
    (12, 1, 107, 6, 'NFE', '1', 88012, date '2026-11-09', date '2026-11-10', null, 1250.00, 0, 1250.00, 0),
    (13, 1, 105, 2, 'NFS', '1', 2290, date '2026-11-23', date '2026-11-23', date '2026-11-27', 0, 9000.00, 9000.00, 0),
    -- November, own branch
    (14, 2, 103, 8, 'NFS', '1', 640, date '2026-11-10', date '2026-11-11', date '2026-11-20', 10000.00, 40000.00, 50000.00, 0),
    (15, 2, 101, 1, 'NFS', 'A', 1029, date '2026-11-14', date '2026-11-14', date '2026-11-21', 0, 6000.00, 6000.00, 0),
    -- November, associated company
    (16, 3, 104, 2, 'NFS', 'E', 452, date '2026-11-16', date '2026-11-16', date '2026-11-23', 0, 3000.00, 3000.00, 0),
    (17, 3, 102, 1, 'NFS', 'U', 7811, date '2026-11-25', date '2026-11-25', date '2026-11-30', 0, 10000.00, 10000.00, 0);

insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
        quantidade, valor_unitario, valor_total, codigo_tipo_servico, prev_possui_contribuicao, prev_base_calculo,
        prev_aliquota, prev_retencao_principal, prev_retencao_subcontratado, prev_retencao_adicional,
        prev_base_15_anos, prev_base_20_anos, prev_base_25_anos, prev_aliquota_15_anos, prev_aliquota_20_anos,
        prev_aliquota_25_anos) values
    (1, 1, 1, 5001, 1, 20000.00, 20000.00, 100000001, 1, 20000.00, 11, 2200.00, 0, 0, null, null, null, null, null, null),
    (2, 2, 1, 5005, 1, 12000.00, 12000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (3, 3, 1, 5001, 1, 20000.00, 20000.00, 100000001, 1, 20000.00, 11, 2200.00, 0, 0, null, null, null, null, null, null),
    (4, 4, 1, 5001, 1, 8000.00, 8000.00, 100000001, 1, 8000.00, 11, 880.00, null, 0, null, null, null, null, null, null),
    -- supplier on CPRB: 3.5 %; part of it suspended by the writ of mandamus
    (5, 5, 1, 5002, 1, 35000.00, 35000.00, 100000002, 1, 35000.00, 3.5, 1225.00, 0, 0, null, null, null, null, null, null),
    (6, 6, 1, 5005, 1, 12000.00, 12000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (7, 7, 1, 5007, 1, 30000.00, 30000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (8, 8, 1, 5009, 1, 5000.00, 5000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (9, 9, 1, 5008, 1, 6000.00, 6000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (12, 12, 1, 1001, 50, 25.00, 1250.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (13, 13, 1, 5006, 1, 9000.00, 9000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    -- construction: labour with subcontracted withholding and special retirement after 25 years
    (14, 14, 1, 5003, 1, 40000.00, 40000.00, 100000003, 1, 40000.00, 11, 4400.00, 1100.00, 400.00, 0, 0, 10000.00, 2, 3, 4),
    (15, 14, 2, 5004, 1, 10000.00, 10000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (16, 15, 1, 5001, 1, 6000.00, 6000.00, 100000001, 1, 6000.00, 11, 660.00, 0, 0, null, null, null, null, null, null),
    (17, 16, 1, 5005, 1, 3000.00, 3000.00, null, 0, null, null, null, null, null, null, null, null, null, null, null),
    (18, 17, 1, 5002, 1, 10000.00, 10000.00, 100000002, 1, 10000.00, 3.5, 350.00, 0, 0, null, null, null, null, null, null);

-- Rural production bought from individual producers: contribution 1.2 %, GILRAT 0.1 %, SENAR 0.2 %.
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
        quantidade, valor_unitario, valor_total, rural_ind_aquisicao, rural_valor_contribuicao, rural_valor_gilrat,
        rural_valor_senar) values
    (10, 10, 1, 2001, 200, 300.00, 60000.00, 1, 720.00, 60.00, 120.00),
    (11, 11, 1, 2002, 6000, 2.50, 15000.00, 1, 180.00, 15.00, 30.00);

insert into orvix_mat.item_entrada_processo (id_item_entrada_processo, sequencial_item_entrada, tipo, valor,
        valor_gilrat, valor_senar, id_reinf_processo_suspensao) values
    (1, 5, 'P', 225.00, null, null, 1),
    (2, 14, 'A', 100.00, null, null, 1),
    (3, 11, 'R', 180.00, 15.00, 30.00, 2);

-- Taxes: 4 INSS, 5 IRRF, 6 CSLL, 7 COFINS, 8 PIS/PASEP, 9 CSLL/COFINS/PIS aggregated.
insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
        base_calculo, aliquota, imposto_creditado, codigo_natureza_rendimento) values
    (1, 1, 4, 20000.00, 11, 2200.00, null),
    (2, 1, 5, 20000.00, 1, 200.00, 15043),
    (3, 1, 9, 20000.00, 4.65, 930.00, 15043),
    (4, 2, 5, 12000.00, 1.5, 180.00, 15015),
    (5, 2, 9, 12000.00, 4.65, 558.00, 15015),
    (6, 3, 4, 20000.00, 11, 2200.00, null),
    (7, 3, 5, 20000.00, 1, 200.00, 15043),
    (8, 3, 9, 20000.00, 4.65, 930.00, 15043),
    (9, 4, 4, 8000.00, 11, 880.00, null),
    (10, 4, 5, 8000.00, 1, 80.00, 15043),
    (11, 4, 9, 8000.00, 4.65, 372.00, 15043),
    (12, 5, 4, 35000.00, 3.5, 1225.00, null),
    (13, 5, 5, 35000.00, 1, 350.00, 15045),
    (14, 5, 9, 35000.00, 4.65, 1627.50, 15045),
    (15, 6, 5, 12000.00, 1.5, 180.00, 15015),
    (16, 6, 9, 12000.00, 4.65, 558.00, 15015),
    (17, 7, 5, 30000.00, 15, 4500.00, 16001),
    (18, 8, 5, 5000.00, 27.5, 505.64, 10002),
    (19, 9, 5, 6000.00, 27.5, 780.64, 13002),
    (20, 13, 5, 9000.00, 1, 90.00, 15044),
    (21, 13, 6, 9000.00, 1, 90.00, 15044),
    (22, 13, 7, 9000.00, 3, 270.00, 15044),
    (23, 13, 8, 9000.00, 0.65, 58.50, 15044),
    (24, 14, 4, 40000.00, 11, 4400.00, null),
    (25, 15, 4, 6000.00, 11, 660.00, null),
    (26, 15, 5, 6000.00, 1, 60.00, 15043),
    (27, 15, 9, 6000.00, 4.65, 279.00, 15043),
    (28, 16, 5, 3000.00, 1.5, 45.00, 15015),
    (29, 16, 9, 3000.00, 4.65, 139.50, 15015),
    (30, 17, 4, 10000.00, 3.5, 350.00, null),
    (31, 17, 5, 10000.00, 1, 100.00, 15045),
    (32, 17, 9, 10000.00, 4.65, 465.00, 15045);
