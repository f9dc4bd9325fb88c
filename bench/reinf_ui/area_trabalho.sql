-- The rest of the workspace benchmark's month, over bench/package/month.sql: IR and CSRF kept
-- on the first 20,000 invoices only (20,000 R-4020 rows once assessed), and 5,000 rural
-- producers the company bought from (R-2055), each a person of the ERP's register, whose
-- CPF is stored formatted, among 20,000 other people.
\set QUIET on
delete from orvix_mat.tributacao_entrada where sequencial_nota_entrada > 20000;
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, cpf_cnpj, uf)
select 100000 + s, 100000 + s, 'F', 'PESSOA ' || s,
       regexp_replace(lpad((10000000000 + s * 7)::text, 11, '0'),
                      '^(\d{3})(\d{3})(\d{3})(\d{2})$', '\1.\2.\3-\4'), 'SP'
  from generate_series(1, 25000) s;
insert into orvix_fis.reinf_2055 (id_reinf_2055, id_reinf_apuracao, codigo_empresa, tipo_inscricao,
        numero_inscricao)
select s, 1, 1, 1, lpad((10000000000 + s * 5 * 7)::text, 11, '0') from generate_series(1, 5000) s;
insert into orvix_fis.reinf_2055_aquisicao (id_reinf_2055_aquisicao, id_reinf_2055, ind_aquisicao,
        indopccp, valor_receita_bruta, valor_contribuicao, valor_contribuicao_gilrat,
        valor_contribuicao_senar)
select s, s, 1, 'N', 10000.00, 120.00, 10.00, 20.00 from generate_series(1, 5000) s;
analyze orvix_ven.entidade, orvix_mat.tributacao_entrada, orvix_fis.reinf_2055,
        orvix_fis.reinf_2055_aquisicao;
