-- Companies of the workstations benchmark on a copy of the demo database: :companies companies
-- (codes 1001.., each its own CNPJ root with valid digits), each with an October 2026
-- assessment shaped like the demo head company's and one service invoice with withholding from
-- each of :suppliers shared suppliers (one R-2010 per supplier). Each company signs with its own
-- e-CNPJ, made by bench/workstations/run.sh as :cert_dir/ws-CODE.pfx.
-- psql variables: companies, suppliers, cert_dir, cert_password
set client_encoding = 'UTF8';

\ir ../cnpj.sql

insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf, id_pais)
select 200000 + g, 200000 + g, 'J', 'PRESTADOR BANCADA ' || g, pg_temp.cnpj(70000000 + g), 'SP', 105
  from generate_series(1, :suppliers) g;
insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, previdencia_sobre_receita_bru)
select 200000 + g, 200000 + g, 'PRESTADOR BANCADA ' || g, pg_temp.cnpj(70000000 + g), 0
  from generate_series(1, :suppliers) g;

insert into orvix_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, uf,
                               id_cidade, endereco, telefone, email)
select 1000 + c, 'EMPRESA DA BANCADA ' || c || ' LTDA', 'BANCADA ' || c, pg_temp.cnpj(60000000 + c),
       '244.123.456.110', 'SP', 1, 'Rua da Bancada, ' || c, '1932345678', 'fiscal' || c || '@bancada.example'
  from generate_series(1, :companies) c;
insert into orvix_nfe.parametros (codigo_empresa, caminho_certificado, senha_certificado, ambiente_nfe, serie_nfe)
select 1000 + c, :'cert_dir' || '/ws-' || (1000 + c) || '.pfx', :'cert_password', 2, '1'
  from generate_series(1, :companies) c;

-- Each company's month: the demo head company's October assessment, as it was created.
create temp table modelo as select * from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1;
select set_config('bancada.empresas', :'companies', false);
do $$
begin
    for c in 1 .. current_setting('bancada.empresas')::int loop
        update modelo set id_reinf_apuracao = 1000 + c, codigo_empresa = 1000 + c;
        insert into orvix_fis.reinf_apuracao select * from modelo;
    end loop;
end $$;

insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada,
                                    serie, data_emissao, data_entrada, valor_total)
select 300000 + c * 1000 + g, 1000 + c, 200000 + g, g, 'A', date '2026-10-15', date '2026-10-15', 1000
  from generate_series(1, :companies) c, generate_series(1, :suppliers) g;
-- 11 % of the base, the most the Receita admits.
insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, item, codigo_material,
                                    quantidade, valor_unitario, valor_total, prev_base_calculo,
                                    prev_retencao_principal, prev_possui_contribuicao, codigo_tipo_servico)
select 300000 + c * 1000 + g, 300000 + c * 1000 + g, 1, 5001, 1, 1000, 1000, 1000, 110, 1, 100000001
  from generate_series(1, :companies) c, generate_series(1, :suppliers) g;

select codigo_empresa, orvix.so_numero(cgc) from orvix_fis.empresa where codigo_empresa > 1000 order by 1;
