-- A large company's month on a copy of the demo database: one contributor (CNPJ root 60606060)
-- with :establishments establishments (codes 2001.., the head first), each buying services with
-- social-security withholding from :r2010_providers providers (one invoice each: one R-2010 per
-- establishment and provider) and paying :r4020_providers more firms with IR and aggregated
-- CSRF withheld (one invoice each: one R-4020 per establishment and beneficiary). Assessment
-- 5000 is October 2026, shaped like the demo head company's; the company signs with the e-CNPJ
-- :cert_dir/ws-2001.pfx that bench/large/run.sh issues.
-- psql variables: establishments, r2010_providers, r4020_providers, cert_dir, cert_password
set client_encoding = 'UTF8';

\ir ../cnpj.sql

insert into orvix_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, uf,
                               id_cidade, endereco, telefone, email)
select 2000 + e, 'GRANDE EMPRESA DA BANCADA LTDA' || case when e > 1 then ' - FILIAL ' || e else '' end,
       'GRANDE ' || e, pg_temp.cnpj(60606060, e), '244.123.456.110', 'SP', 1, 'Rua da Bancada, ' || e,
       '1932345678', 'fiscal@grande.example'
  from generate_series(1, :establishments) e;
insert into orvix_nfe.parametros (codigo_empresa, caminho_certificado, senha_certificado, ambiente_nfe, serie_nfe)
select 2000 + e, :'cert_dir' || '/ws-2001.pfx', :'cert_password', 2, '1'
  from generate_series(1, :establishments) e;

-- Providers 1..r2010 take the services; the next r4020 are the firms paid with IR/CSRF withheld.
select set_config('bancada.fornecedores', (:r2010_providers + :r4020_providers)::text, false);
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf, id_pais)
select 300000 + p, 300000 + p, 'J', 'PRESTADOR GRANDE ' || p, pg_temp.cnpj(71000000 + p, 1), 'SP', 105
  from generate_series(1, current_setting('bancada.fornecedores')::int) p;
insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, previdencia_sobre_receita_bru)
select 300000 + p, 300000 + p, 'PRESTADOR GRANDE ' || p, pg_temp.cnpj(71000000 + p, 1), 0
  from generate_series(1, current_setting('bancada.fornecedores')::int) p;

create temp table modelo as select * from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1;
update modelo set id_reinf_apuracao = 5000, codigo_empresa = 2001;
insert into orvix_fis.reinf_apuracao select * from modelo;

-- One invoice per establishment and provider, issued and paid in October.
insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada,
                                    serie, especie, data_emissao, data_entrada, data_pagamento, valor_servicos,
                                    valor_total)
select 1000000 + e * 1000 + p, 2000 + e, 300000 + p, e * 1000 + p, 'A', 'NFS',
       date '2026-10-01' + (e + p) % 28, date '2026-10-01' + (e + p) % 28, date '2026-10-01' + (e + p) % 28,
       1000 + p, 1000 + p
  from generate_series(1, :establishments) e,
       generate_series(1, current_setting('bancada.fornecedores')::int) p;
-- Services: 11 % of the base withheld (R-2010).
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
                                    quantidade, valor_unitario, valor_total, prev_base_calculo, prev_aliquota,
                                    prev_retencao_principal, prev_possui_contribuicao, codigo_tipo_servico)
select 1000000 + e * 1000 + p, 1000000 + e * 1000 + p, 1, 5001, 1, 1000 + p, 1000 + p, 1000 + p, 11,
       round((1000 + p) * 0.11, 2), 1, 100000001
  from generate_series(1, :establishments) e, generate_series(1, :r2010_providers) p;
-- Payments to firms: IR 1.5 % and aggregated CSRF 4.65 % under nature 15015 (R-4020).
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
                                    quantidade, valor_unitario, valor_total, prev_possui_contribuicao)
select 1000000 + e * 1000 + p, 1000000 + e * 1000 + p, 1, 5005, 1, 1000 + p, 1000 + p, 0
  from generate_series(1, :establishments) e,
       generate_series(:r2010_providers + 1, current_setting('bancada.fornecedores')::int) p;
insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
                                          base_calculo, aliquota, imposto_creditado, codigo_natureza_rendimento)
select 1000000 + (e * 1000 + p) * 2 + k, 1000000 + e * 1000 + p, case k when 0 then 5 else 9 end, 1000 + p,
       case k when 0 then 1.5 else 4.65 end, round((1000 + p) * case k when 0 then 0.015 else 0.0465 end, 2), 15015
  from generate_series(1, :establishments) e,
       generate_series(:r2010_providers + 1, current_setting('bancada.fornecedores')::int) p,
       generate_series(0, 1) k;

analyze orvix_fis.empresa, orvix_ven.entidade, orvix_mat.fornecedor, orvix_mat.nota_entrada,
        orvix_mat.item_entrada, orvix_mat.tributacao_entrada;

select codigo_empresa, orvix.so_numero(cgc) from orvix_fis.empresa where codigo_empresa = 2001;
