-- The assessment package turns a small month of invoices into the rows written by hand below:
-- R-2010 lines, R-4010/R-4020 payments, R-2055 acquisitions and their pending events.
\ir fixtures/pkg_apuracao.sql
\o /dev/null

select id as apuracao from apuracao_teste \gset
set role orvix_user;
call pkg_reinf_apuracao.apurarservicostomados(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarproducaorural(p_id_reinf_apuracao => :'apuracao');
reset role;

do $$
begin
    -- every item of a March invoice with labour withholding, per establishment and supplier;
    -- the material item of N1 counts for the invoice's gross value
    perform pg_temp.confere('R-2010',
        $r$select n.codigo_empresa, n.codigo_fornecedor,
                  string_agg(st.sequencial_item_entrada::text, ',' order by st.sequencial_item_entrada)
             from orvix_fis.reinf_servicos_tomados st
             join orvix_fis.reinf_evento e on e.id_reinf_evento = st.id_reinf_evento
                                          and e.id_reinf_apuracao = st.id_reinf_apuracao
             join orvix_mat.item_entrada i using (sequencial_item_entrada)
             join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
            where st.id_reinf_apuracao = (select id from apuracao_teste) and e.tipo_evento = 'R2010'
            group by e.id_reinf_evento, n.codigo_empresa, n.codigo_fornecedor$r$,
        $e$values (901::bigint, 901::bigint, '901,902,903'), (902, 901, '904')$e$);

    -- R-4010: IR of the person paid in March; ISS and the unpaid invoice stay out
    perform pg_temp.confere('R-4010',
        $r$select codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, codigo_tipo_imposto,
                  codigo_natureza_rendimento, data, valor_bruto, rendimento_tributavel, valor_ir
             from orvix_fis.reinf_4010 where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values (901::bigint, 903::bigint, 906::bigint, 5, 10002, date '2027-03-12', 4000.00, 4000.00, 300.00)$e$);

    -- R-4020: one row per invoice and nature of income with every withholding in its pair
    -- (IR + aggregated, IR + CSLL + COFINS + PIS/PASEP), the main tax as the row's tax type; the
    -- invoice issued in February but paid in March is in, the one paid in April, the cancelled
    -- one, INSS and the other contributor's are out; IR without a nature is listed for the user
    -- to complete
    perform pg_temp.confere('R-4020',
        $r$select codigo_empresa, codigo_fornecedor, sequencial_nota_entrada, codigo_tipo_imposto,
                  codigo_natureza_rendimento, data, valor_bruto, base_ir, valor_ir, base_agregado,
                  valor_agregado, base_csll, valor_csll, base_cofins, valor_cofins, base_pis_pasep,
                  valor_pis_pasep
             from orvix_fis.reinf_4020 where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values
            (901::bigint, 901::bigint, 901::bigint, 5, 15043, date '2027-03-10', 12000.00, 10000.00, 100.00, 10000.00, 465.00, 0, 0, 0, 0, 0, 0),
            (902, 901, 903, 5, 15043, date '2027-03-15', 3000.00, 3000.00, 30.00, 0, 0, 0, 0, 0, 0, 0, 0),
            (901, 902, 905, 5, 15044, date '2027-03-03', 7000.00, 7000.00, 105.00, 0, 0, 7000.00, 70.00, 7000.00, 210.00, 7000.00, 45.50),
            (901, 902, 910, 5, null, date '2027-03-31', 1000.00, 1000.00, 15.00, 0, 0, 0, 0, 0, 0, 0, 0)$e$);

    -- the gross amounts add up to the paid invoices with withholdings, each counted once
    perform pg_temp.confere('gross amount declared once',
        $r$select sum(valor_bruto) from orvix_fis.reinf_4020 where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$select sum(valor_total) from orvix_mat.nota_entrada where sequencial_nota_entrada in (901, 903, 905, 910)$e$);

    -- R-2055: one row per acquiring establishment and producer (stored type 1 = CPF,
    -- 0 = CNPJ, digits only), one acquisition row per type, processes per suspension
    perform pg_temp.confere('R-2055 acquisitions',
        $r$select r.codigo_empresa, r.tipo_inscricao, r.numero_inscricao, a.ind_aquisicao, a.indopccp,
                  a.valor_receita_bruta, a.valor_contribuicao, a.valor_contribuicao_gilrat, a.valor_contribuicao_senar
             from orvix_fis.reinf_2055 r join orvix_fis.reinf_2055_aquisicao a using (id_reinf_2055)
            where r.id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values (901::bigint, 1, '44444444444', 1, 'S', 30000.00, 360.00, 30.00, 60.00),
                  (901, 1, '44444444444', 7, 'S', 5000.00, 0, 0, 0),
                  (902, 0, '55555555000155', 3, 'N', 8000.00, 136.00, 8.00, 0)$e$);
    perform pg_temp.confere('R-2055 processes',
        $r$select r.numero_inscricao, a.ind_aquisicao, p.id_reinf_processo_suspensao, p.valor_contrib_suspensa,
                  p.valor_contrib_suspensa_gilrat, p.valor_contrib_suspensa_senar
             from orvix_fis.reinf_2055 r join orvix_fis.reinf_2055_aquisicao a using (id_reinf_2055)
             join orvix_fis.reinf_2055_processo p using (id_reinf_2055_aquisicao)
            where r.id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values ('44444444444', 1, 901::bigint, 120.00, 10.00, 20.00), ('44444444444', 1, 902, 40.00, 0, 0)$e$);

    -- every detail row points to a pending event of its type and assessment, one per group
    perform pg_temp.confere('events',
        $r$select e.tipo_evento, e.situacao_evento, e.situacao_rfb, count(*)
             from orvix_fis.reinf_evento e
            where e.id_reinf_apuracao = (select id from apuracao_teste)
              and e.id_reinf_evento in (select id_reinf_evento from orvix_fis.reinf_servicos_tomados
                                        union select id_reinf_evento from orvix_fis.reinf_4010
                                        union select id_reinf_evento from orvix_fis.reinf_4020
                                        union select id_reinf_evento from orvix_fis.reinf_2055)
            group by 1, 2, 3
           union all
           select 'todos', null, null, count(*) from orvix_fis.reinf_evento
            where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$values ('R2010', 'N', 'NE', 2::bigint), ('R2055', 'N', 'NE', 2), ('R4010', 'N', 'NE', 1),
                  ('R4020', 'N', 'NE', 3), ('todos', null, null, 8)$e$);
end $$;

-- Tax types are classified by their code: renamed so that no description names its tax any
-- more, they still give the same rows.
create temp table antes_renomear as
select 'R4010' as tipo, to_jsonb(r) - 'id_reinf_4010' - 'id_reinf_evento' as linha from orvix_fis.reinf_4010 r
union all
select 'R4020', to_jsonb(r) - 'id_reinf_4020' - 'id_reinf_evento' from orvix_fis.reinf_4020 r;
update orvix_fis.tipo_imposto set descricao = d.descricao
  from (values (5, 'Imposto de Renda Retido na Fonte'), (6, 'Contribuição Social sobre o Lucro'),
               (7, 'Contribuição para o Financiamento da Seguridade Social'), (8, 'Programa de Integração Social'),
               (9, 'Contribuições retidas em conjunto (Lei 10.833/2003, art. 30)')) d(codigo, descricao)
 where tipo_imposto.codigo_tipo_imposto = d.codigo;
set role orvix_user;
call pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
reset role;
do $$
begin
    perform pg_temp.confere('renamed tax types',
        $r$select 'R4010', to_jsonb(r) - 'id_reinf_4010' - 'id_reinf_evento' from orvix_fis.reinf_4010 r
           union all
           select 'R4020', to_jsonb(r) - 'id_reinf_4020' - 'id_reinf_evento' from orvix_fis.reinf_4020 r$r$,
        $e$select tipo, linha from antes_renomear$e$);
    -- the code each withheld tax type of the reference data got
    perform pg_temp.confere('tax codes',
        $r$select codigo_tipo_imposto, tributo_reinf from orvix_fis.tipo_imposto where retencao_fonte = 1$r$,
        $e$values (4, null::varchar), (5, 'IR'), (6, 'CSLL'), (7, 'COFINS'), (8, 'PP'), (9, 'AGREG')$e$);
end $$;

-- An event whose batch went out with no answer yet may be held by the Receita: a new assessment
-- keeps it with its rows and does not assess its documents again, so they are never declared twice.
create temp table possivelmente_recebidos as
select e.id_reinf_evento, e.tipo_evento from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :apuracao and e.situacao_rfb = 'NE'
   and e.tipo_evento in ('R2010', 'R4010', 'R4020')
   and e.id_reinf_evento = (select min(x.id_reinf_evento) from orvix_fis.reinf_evento x
                             where x.id_reinf_apuracao = e.id_reinf_apuracao and x.tipo_evento = e.tipo_evento);
update orvix_fis.reinf_evento set possivelmente_recebido = true
 where id_reinf_evento in (select id_reinf_evento from possivelmente_recebidos);
create temp table antes_reapurar as
select 'R2010' as tipo, count(*) as linhas from orvix_fis.reinf_servicos_tomados
 where id_reinf_apuracao = :apuracao
union all select 'R4010', count(*) from orvix_fis.reinf_4010 where id_reinf_apuracao = :apuracao
union all select 'R4020', count(*) from orvix_fis.reinf_4020 where id_reinf_apuracao = :apuracao;
set role orvix_user;
call pkg_reinf_apuracao.apurarservicostomados(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao => :apuracao);
call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => :apuracao);
reset role;
do $$
begin
    perform pg_temp.confere('possibly received events kept',
        $r$select p.tipo_evento, e.id_reinf_evento is not null
             from possivelmente_recebidos p
             left join orvix_fis.reinf_evento e using (id_reinf_evento)$r$,
        $e$select tipo_evento, true from possivelmente_recebidos$e$);
    perform pg_temp.confere('no document assessed twice',
        $r$select 'R2010', count(*) from orvix_fis.reinf_servicos_tomados
            where id_reinf_apuracao = (select id from apuracao_teste)
           union all select 'R4010', count(*) from orvix_fis.reinf_4010
            where id_reinf_apuracao = (select id from apuracao_teste)
           union all select 'R4020', count(*) from orvix_fis.reinf_4020
            where id_reinf_apuracao = (select id from apuracao_teste)$r$,
        $e$select tipo, linhas from antes_reapurar$e$);
end $$;
