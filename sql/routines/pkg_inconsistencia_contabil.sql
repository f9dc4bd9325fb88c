-- PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies found when the host's on-line
-- accounting of a document fails (its errors carry the marker CTB_ONLINE). The list itself is
-- the session table of 007_pkg_inconsistencia_contabil.sql.
-- Current definition of every routine; scripts/db.sh applies it after the migrations on each
-- build of the templates. Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- What keeps a purchase invoice from being accounted: missing category or accounts, items that
-- do not add up to the invoice total. p_codigo_empresa null = every company.
create or replace function pkg_inconsistencia_contabil.inconsistencias_nota_entrada(
        p_codigo_empresa numeric, p_sequencial_nota_entrada numeric default null)
returns table (codigo_empresa bigint, data date, chave varchar, especie varchar, documento varchar,
               descricao_erro text)
language sql stable as $$
    with notas as (
        select n.*, c.descricao as categoria_descricao, c.conta_contabil as conta_categoria,
               f.razao_social as fornecedor_nome, f.conta_contabil as conta_fornecedor,
               (select coalesce(sum(i.valor_total), 0) from orvix_mat.item_entrada i
                 where i.sequencial_nota_entrada = n.sequencial_nota_entrada) as soma_itens
          from orvix_mat.nota_entrada n
          join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
          left join orvix_mat.categoria_nota_entrada c on c.codigo_categoria = n.codigo_categoria
         where n.contabilizada = 0 and n.situacao = 'N'
           and (p_codigo_empresa is null or n.codigo_empresa = p_codigo_empresa)
           and (p_sequencial_nota_entrada is null or n.sequencial_nota_entrada = p_sequencial_nota_entrada)
    ), erros as (
        select n.*, 'Nota fiscal sem categoria: a conta contábil de despesa não pode ser determinada.' as erro
          from notas n where n.codigo_categoria is null
        union all
        select n.*, 'Categoria ' || n.codigo_categoria || ' - ' || n.categoria_descricao || ' sem conta contábil.'
          from notas n where n.codigo_categoria is not null and n.conta_categoria is null
        union all
        select n.*, 'Fornecedor ' || n.codigo_fornecedor || ' - ' || n.fornecedor_nome || ' sem conta contábil.'
          from notas n where n.conta_fornecedor is null
        union all
        select n.*, 'A soma dos itens (' || to_char(n.soma_itens, 'FM999999999990D00')
                 || ') difere do valor total da nota (' || to_char(n.valor_total, 'FM999999999990D00') || ').'
          from notas n where n.soma_itens <> n.valor_total
    )
    select e.codigo_empresa, e.data_entrada, e.sequencial_nota_entrada::varchar, e.especie::varchar,
           (coalesce(e.serie || '/', '') || e.nota_entrada)::varchar, e.erro
      from erros e
     order by e.data_entrada, e.especie, e.sequencial_nota_entrada;
$$;

-- The host's on-line accounting of one purchase invoice: refused with CTB_ONLINE when the
-- invoice has inconsistencies, otherwise marked as accounted.
create or replace procedure pkg_inconsistencia_contabil.contabiliza_nota_entrada(p_sequencial_nota_entrada numeric)
language plpgsql as $$
declare
    v_qtde integer;
begin
    select count(*) into v_qtde
      from pkg_inconsistencia_contabil.inconsistencias_nota_entrada(null, p_sequencial_nota_entrada);
    if v_qtde > 0 then
        raise exception 'CTB_ONLINE: a nota de entrada % tem % inconsistência(s) contábil(eis).',
            p_sequencial_nota_entrada, v_qtde;
    end if;
    update orvix_mat.nota_entrada set contabilizada = 1
     where sequencial_nota_entrada = p_sequencial_nota_entrada;
end $$;

-- Records, for the session's company (every company when none is set), what keeps the
-- pending documents from being accounted.
create or replace procedure pkg_inconsistencia_contabil.grava_inconsistencia()
language plpgsql as $$
begin
    delete from orvix_fis.inconsistencia_contabilizacao;
    insert into orvix_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
    select codigo_empresa, data, chave, especie, documento, descricao_erro
      from pkg_inconsistencia_contabil.inconsistencias_nota_entrada(pkg_orvix.get_empresa());
end $$;

create or replace procedure pkg_inconsistencia_contabil.zera_inconsistencia()
language sql as $$
    delete from orvix_fis.inconsistencia_contabilizacao;
$$;
