-- The demo group assessed the way the workspace does it: the open assessments of October and
-- November 2026 of the head company and of the associated company, Apurar and the event pages
-- first, then every closing procedure in the closing order, one month after the other.
-- Totals must match the demo's invoices and hand-typed rows.
set client_encoding = 'UTF8';
\o /dev/null

create temp table apuracoes as
select id_reinf_apuracao as id, codigo_empresa, to_char(data_inicial, 'yyyy-mm') as periodo
  from orvix_fis.reinf_apuracao;
grant select on apuracoes to orvix_user;

set role orvix_user;
do $$
declare
    v_id numeric;
begin
    for v_id in select id from apuracoes order by periodo, id loop
        call pkg_reinf_apuracao.apurarservicostomados(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.apurarproducaorural(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.apurarcreditopessoafisica(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.apurarcreditopessoajuridica(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor1000(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.apurarprocessosjudiciais(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor2050(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor4040(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor4080(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor2060(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor2099(p_id_reinf_apuracao => v_id);
        call pkg_reinf_apuracao.gerareventor4099(p_id_reinf_apuracao => v_id);
    end loop;
end $$;
reset role;

\ir fixtures/conferencia.sql

do $$
begin
    -- pending events per assessment and type (no R-1000 was accepted yet, so each
    -- assessment holds an inclusion)
    perform pg_temp.confere('events per assessment',
        $r$select a.codigo_empresa, a.periodo, e.tipo_evento, count(*)
             from orvix_fis.reinf_evento e join apuracoes a on a.id = e.id_reinf_apuracao
            where e.situacao_rfb = 'NE' and e.situacao_evento = 'N'
            group by 1, 2, 3$r$,
        $e$values (1::bigint, '2026-10', 'R1000', 1::bigint), (1, '2026-10', 'R1070', 2), (1, '2026-10', 'R2010', 1),
                  (1, '2026-10', 'R2050', 1), (1, '2026-10', 'R4020', 2), (1, '2026-10', 'R2099', 1),
                  (1, '2026-10', 'R4099', 1),
                  (3, '2026-10', 'R1000', 1), (3, '2026-10', 'R1070', 1), (3, '2026-10', 'R2060', 1),
                  (3, '2026-10', 'R2099', 1),
                  (1, '2026-11', 'R1000', 1), (1, '2026-11', 'R1070', 2), (1, '2026-11', 'R2010', 4),
                  (1, '2026-11', 'R2055', 2), (1, '2026-11', 'R4010', 2), (1, '2026-11', 'R4020', 6),
                  (1, '2026-11', 'R4040', 1), (1, '2026-11', 'R2099', 1), (1, '2026-11', 'R4099', 1),
                  (3, '2026-11', 'R1000', 1), (3, '2026-11', 'R1070', 1), (3, '2026-11', 'R2010', 1),
                  (3, '2026-11', 'R4020', 2), (3, '2026-11', 'R4080', 1), (3, '2026-11', 'R2099', 1),
                  (3, '2026-11', 'R4099', 1)$e$);

    -- the amounts the events will carry add up to the demo's invoices
    perform pg_temp.confere('R-2010 totals',
        $r$select a.codigo_empresa, a.periodo, count(*), sum(i.valor_total), sum(i.prev_base_calculo),
                  sum(i.prev_retencao_principal), sum(i.prev_retencao_adicional)
             from orvix_fis.reinf_servicos_tomados st join apuracoes a on a.id = st.id_reinf_apuracao
             join orvix_mat.item_entrada i using (sequencial_item_entrada)
            group by 1, 2$r$,
        $e$values (1::bigint, '2026-10', 1::bigint, 20000.00, 20000.00, 2200.00, 0),
                  (1, '2026-11', 6, 119000.00, 109000.00, 9365.00, 400.00),
                  (3, '2026-11', 1, 10000.00, 10000.00, 350.00, 0)$e$);
    -- one row per paid invoice: the gross amounts add up to the invoices' totals
    perform pg_temp.confere('R-4010/R-4020 totals',
        $r$select 'R4010', a.codigo_empresa, a.periodo, count(*), sum(valor_bruto), sum(valor_ir), 0::numeric, 0::numeric
             from orvix_fis.reinf_4010 r join apuracoes a on a.id = r.id_reinf_apuracao group by 1, 2, 3
           union all
           select 'R4020', a.codigo_empresa, a.periodo, count(*), sum(valor_bruto), sum(valor_ir), sum(valor_agregado),
                  sum(valor_csll + valor_cofins + valor_pis_pasep)
             from orvix_fis.reinf_4020 r join apuracoes a on a.id = r.id_reinf_apuracao group by 1, 2, 3$r$,
        $e$values ('R4010', 1::bigint, '2026-11', 2::bigint, 11000.00, 1286.28, 0, 0),
                  ('R4020', 1, '2026-10', 2, 32000.00, 380.00, 1488.00, 0),
                  ('R4020', 1, '2026-11', 7, 120000.00, 5460.00, 3766.50, 418.50),
                  ('R4020', 3, '2026-11', 2, 13000.00, 145.00, 604.50, 0)$e$);
    perform pg_temp.confere('R-2055 totals',
        $r$select a.periodo, r.numero_inscricao, sum(q.valor_receita_bruta), sum(q.valor_contribuicao),
                  sum(q.valor_contribuicao_gilrat), sum(q.valor_contribuicao_senar),
                  (select coalesce(sum(p.valor_contrib_suspensa), 0) from orvix_fis.reinf_2055_processo p
                     join orvix_fis.reinf_2055_aquisicao x using (id_reinf_2055_aquisicao)
                    where x.id_reinf_2055 = r.id_reinf_2055)
             from orvix_fis.reinf_2055 r join apuracoes a on a.id = r.id_reinf_apuracao
             join orvix_fis.reinf_2055_aquisicao q using (id_reinf_2055)
            group by a.periodo, r.id_reinf_2055, r.numero_inscricao$r$,
        $e$values ('2026-11', '11144477735', 60000.00, 720.00, 60.00, 120.00, 0),
                  ('2026-11', '32165498791', 15000.00, 180.00, 15.00, 30.00, 180.00)$e$);

    -- the own branch's invoices are establishments of the head company's assessment
    perform pg_temp.confere('establishments of November',
        $r$select distinct a.codigo_empresa, n.codigo_empresa
             from orvix_fis.reinf_servicos_tomados st join apuracoes a on a.id = st.id_reinf_apuracao
             join orvix_mat.item_entrada i using (sequencial_item_entrada)
             join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
            where a.periodo = '2026-11'$r$,
        $e$values (1::bigint, 1::bigint), (1, 2), (3, 3)$e$);

    -- the closing rows come after every other event of their assessment
    if exists (select 1 from orvix_fis.reinf_evento f join orvix_fis.reinf_evento e using (id_reinf_apuracao)
                where f.tipo_evento in ('R2099', 'R4099') and e.tipo_evento not in ('R2099', 'R4099')
                  and e.id_reinf_evento > f.id_reinf_evento) then
        raise exception 'a closing row precedes an event of its period';
    end if;
end $$;
