-- Re-assessing R-4010/R-4020 keeps what the accountant typed on unsent rows whose document is
-- still there, adds the new documents, removes the rows of documents gone, and says how many.
\ir fixtures/pkg_apuracao.sql
\o /dev/null

select id as apuracao from apuracao_teste \gset
set role orvix_user;
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
reset role;

-- The accountant completes the nature of N10 and types a bookkeeping date and a note on N1; the
-- ERP then cancels N3 and pays a new invoice N12 in the month.
update orvix_fis.reinf_4020 set codigo_natureza_rendimento = 15044, observacao = 'natureza conferida'
 where id_reinf_apuracao = :apuracao and sequencial_nota_entrada = 910;
update orvix_fis.reinf_4020 set data_encerramento = date '2027-03-31', observacao = 'contrato 12/2026'
 where id_reinf_apuracao = :apuracao and sequencial_nota_entrada = 901;
update orvix_mat.nota_entrada set situacao = 'C' where sequencial_nota_entrada = 903;
insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, especie, serie,
        nota_entrada, data_emissao, data_entrada, data_pagamento, valor_total, situacao) values
    (912, 901, 902, 'NFS', '1', 12, date '2027-03-20', date '2027-03-20', date '2027-03-22', 2000.00, 'N');
insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, codigo_tipo_imposto,
        base_calculo, aliquota, imposto_creditado, codigo_natureza_rendimento) values
    (916, 912, 5, 2000.00, 1.5, 30.00, 15044);
-- and corrects N1's income tax
update orvix_mat.tributacao_entrada set imposto_creditado = 150.00 where id_tributacao_entrada = 902;

set role orvix_user;
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
reset role;

do $$
begin
    perform pg_temp.confere('typed values kept, amounts refreshed, new document in, gone one out',
        $r$select sequencial_nota_entrada, codigo_natureza_rendimento, natureza_apurada, data_encerramento,
                  observacao, valor_ir, id_reinf_evento is not null
             from orvix_fis.reinf_4020 where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values (901::bigint, 15043, 15043, date '2027-03-31', 'contrato 12/2026', 150.00, true),
                  (905, 15044, 15044, null, null, 105.00, true),
                  (910, 15044, null, null, 'natureza conferida', 15.00, true),
                  (912, 15044, 15044, null, null, 30.00, true)$e$);
    perform pg_temp.confere('counts',
        $r$select tipo_evento, linhas_mantidas, linhas_incluidas, linhas_removidas
             from orvix_fis.reinf_apuracao_resultado where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values ('R4020'::varchar, 3, 1, 1)$e$);
    -- no event is left without rows
    perform pg_temp.confere('events',
        $r$select count(*) from orvix_fis.reinf_evento e
            where e.id_reinf_apuracao = (select id from apuracao_teste) and e.tipo_evento = 'R4020'
              and not exists (select 1 from orvix_fis.reinf_4020 r where r.id_reinf_evento = e.id_reinf_evento)$r$,
        $e$values (0::bigint)$e$);
end $$;

-- Once N10's row is accepted under the nature the accountant typed, the next assessment does not
-- declare N10 again under the ERP's nature.
update orvix_fis.reinf_evento set situacao_rfb = 'A'
 where id_reinf_evento = (select id_reinf_evento from orvix_fis.reinf_4020
                           where id_reinf_apuracao = :apuracao and sequencial_nota_entrada = 910);
set role orvix_user;
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
reset role;
do $$
begin
    perform pg_temp.confere('accepted row not declared again',
        $r$select sequencial_nota_entrada, codigo_natureza_rendimento
             from orvix_fis.reinf_4020
            where id_reinf_apuracao = (select id from apuracao_teste) and sequencial_nota_entrada = 910$r$,
        $e$values (910::bigint, 15044)$e$);
end $$;
