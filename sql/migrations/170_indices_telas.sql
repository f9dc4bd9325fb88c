-- Indexes that let the workspace's pages read their first rows without scanning whole tables.
set client_encoding = 'UTF8';

-- The rural acquisitions page names each producer by the first person or firm whose CPF/CNPJ
-- digits are the producer's registration. The expression is orvix.so_numero's, written out:
-- the routines are installed after the migrations.
create index entidade_cpf_cnpj_digitos_ix
    on orvix_ven.entidade ((nullif(regexp_replace(cpf_cnpj, '[^0-9]', '', 'g'), '')), id_entidade);
