-- The demo data set is coherent: valid registration numbers, a consistent group of companies,
-- invoices whose items and taxes add up, withholdings under natures that admit them.
set client_encoding = 'UTF8';

create function pg_temp.cnpj_valido(p text) returns boolean language plpgsql immutable as $$
declare
    d text := orvix.so_numero(p);
    s integer; r integer; i integer; dv text := '';
    pesos integer[] := array[6,5,4,3,2,9,8,7,6,5,4,3,2];
begin
    if d is null or length(d) <> 14 then return false; end if;
    for n in 1..2 loop
        s := 0;
        for i in 1..11 + n loop
            s := s + substr(d, i, 1)::integer * pesos[i + 2 - n];
        end loop;
        r := s % 11;
        dv := dv || case when r < 2 then 0 else 11 - r end;
    end loop;
    return dv = substr(d, 13, 2);
end $$;

create function pg_temp.cpf_valido(p text) returns boolean language plpgsql immutable as $$
declare
    d text := orvix.so_numero(p);
    s integer; r integer; dv text := '';
begin
    if d is null or length(d) <> 11 or d ~ '^(.)\1*$' then return false; end if;
    for n in 1..2 loop
        s := 0;
        for i in 1..8 + n loop
            s := s + substr(d, i, 1)::integer * (10 + n - i);
        end loop;
        r := (s * 10) % 11;
        dv := dv || case when r = 10 then 0 else r end;
    end loop;
    return dv = substr(d, 10, 2);
end $$;

do $$
declare
    v_erro text;
begin
    if not pg_temp.cnpj_valido('11222333000181') or pg_temp.cnpj_valido('11222333000182')
       or not pg_temp.cpf_valido('52998224725') or pg_temp.cpf_valido('52998224726') then
        raise exception 'check-digit helpers are wrong';
    end if;

    select string_agg(numero, ', ') into v_erro from (
        select cgc as numero from orvix_fis.empresa where not pg_temp.cnpj_valido(cgc)
        union all
        select cpf_cnpj from orvix_ven.entidade
         where cpf_cnpj is not null
           and not (case tipo_entidade when 'F' then pg_temp.cpf_valido(cpf_cnpj) else pg_temp.cnpj_valido(cpf_cnpj) end)
        union all
        select contato_cpf from orvix_fis.reinf_apuracao where not pg_temp.cpf_valido(contato_cpf)) x;
    if v_erro is not null then raise exception 'invalid registration numbers: %', v_erro; end if;

    select string_agg(f.codigo_fornecedor::text, ', ') into v_erro
      from orvix_mat.fornecedor f join orvix_ven.entidade e using (id_entidade)
     where orvix.so_numero(f.cgc) is distinct from e.cpf_cnpj;
    if v_erro is not null then raise exception 'suppliers whose number differs from their person: %', v_erro; end if;

    if not exists (select 1 from orvix_ven.entidade e join orvix_mat.fornecedor f using (id_entidade)
                    where e.uf = 'EX' and e.id_pais <> 105 and e.cpf_cnpj is null) then
        raise exception 'the demo needs a supplier abroad';
    end if;
end $$;

-- The group: head and own branch share the CNPJ root; the associated company has its own.
do $$
begin
    if (select substr(orvix.so_numero(cgc), 1, 8) from orvix_fis.empresa where codigo_empresa = 1)
       <> (select substr(orvix.so_numero(cgc), 1, 8) from orvix_fis.empresa where codigo_empresa = 2)
       or not exists (select 1 from orvix_fis.filial where codigo_empresa = 1 and codigo_empresa_filial = 2 and coligada = 0)
       or not exists (select 1 from orvix_fis.filial where codigo_empresa = 1 and codigo_empresa_filial = 3 and coligada = 1)
       or (select razao_social from orvix_fis.empresa where codigo_empresa = 1) <> 'ORVIX DEMO INDUSTRIA LTDA'
       or (select razao_social from orvix_fis.empresa where codigo_empresa = 3) <> 'EMPRESA ASSOCIADA DEMO LTDA' then
        raise exception 'group of companies is not as expected';
    end if;
end $$;

-- Invoices: items add up; withholdings are base x rate; withheld taxes carry a nature that admits them.
do $$
declare
    v_erro text;
begin
    select string_agg(n.sequencial_nota_entrada::text, ', ') into v_erro
      from orvix_mat.nota_entrada n
     where n.valor_total <> (select coalesce(sum(i.valor_total), 0) from orvix_mat.item_entrada i
                              where i.sequencial_nota_entrada = n.sequencial_nota_entrada)
        or n.valor_total <> n.valor_mercadorias + n.valor_servicos;
    if v_erro is not null then raise exception 'invoices that do not add up: %', v_erro; end if;

    select string_agg(sequencial_item_entrada::text, ', ') into v_erro
      from orvix_mat.item_entrada
     where prev_possui_contribuicao = 1
       and (prev_retencao_principal <> round(prev_base_calculo * prev_aliquota / 100, 2)
            or coalesce(prev_retencao_adicional, 0) <> round(coalesce(prev_base_15_anos * prev_aliquota_15_anos, 0) / 100
                   + coalesce(prev_base_20_anos * prev_aliquota_20_anos, 0) / 100
                   + coalesce(prev_base_25_anos * prev_aliquota_25_anos, 0) / 100, 2)
            or codigo_tipo_servico not in (select codigo from orvix_fis.v_reinf_classificacao_servicos));
    if v_erro is not null then raise exception 'social-security withholding inconsistent on items %', v_erro; end if;

    select string_agg(t.id_tributacao_entrada::text, ', ') into v_erro
      from orvix_mat.tributacao_entrada t
      join orvix_fis.tipo_imposto ti using (codigo_tipo_imposto)
      join orvix_mat.nota_entrada n using (sequencial_nota_entrada)
      join orvix_mat.fornecedor f using (codigo_fornecedor)
      join orvix_ven.entidade e using (id_entidade)
     where (ti.retencao_fonte = 1 and t.codigo_tipo_imposto <> 4
            and not exists (select 1 from orvix_fis.natureza_rendimentos_impostos ni
                             where ni.codigo_natureza_rendimento = t.codigo_natureza_rendimento
                               and ni.codigo_tipo_imposto = t.codigo_tipo_imposto))
        or (e.tipo_entidade = 'J' and t.imposto_creditado <> round(t.base_calculo * t.aliquota / 100, 2));
    if v_erro is not null then raise exception 'taxations inconsistent: %', v_erro; end if;

    if (select count(distinct n.codigo_empresa) from orvix_mat.nota_entrada n
         where n.data_emissao between date '2026-11-01' and date '2026-11-30') <> 3 then
        raise exception 'November must have invoices of the three companies';
    end if;
    if not exists (select 1 from orvix_mat.item_entrada_processo where tipo = 'P')
       or not exists (select 1 from orvix_mat.item_entrada_processo where tipo = 'A')
       or not exists (select 1 from orvix_mat.item_entrada where rural_ind_aquisicao is not null) then
        raise exception 'the demo needs principal and additional suspensions and rural acquisitions';
    end if;
    if exists (select 1 from orvix_mat.item_entrada_processo ip
                 join orvix_fis.reinf_processo_suspensao s using (id_reinf_processo_suspensao)
                 join orvix_fis.reinf_processo p using (id_reinf_processo)
                where ip.tipo = 'R' and p.codigo_tipo_processo <> 2) then
        raise exception 'rural acquisitions may only be suspended by judicial processes';
    end if;
end $$;

-- Assessments, responsible persons, certificates and the simulator endpoint.
do $$
begin
    if (select array_agg(codigo_empresa order by codigo_empresa) from orvix_fis.reinf_apuracao
         where data_inicial = date '2026-10-01' and situacao = 'AB') is distinct from array[1, 3]::bigint[] then
        raise exception 'expected open October assessments of companies 1 and 3';
    end if;
    if exists (select 1 from orvix_fis.reinf_apuracao a
                where not exists (select 1 from orvix_rh.funcionario f join orvix_ven.entidade e using (id_entidade)
                                   where f.id_entidade = a.id_resonsavel_bloco_4000 and f.situacao = 'A'
                                     and e.tipo_entidade = 'F')) then
        raise exception 'the responsible person of an assessment must be an active employee';
    end if;
    if exists (select 1 from orvix_fis.empresa e left join orvix_nfe.parametros p using (codigo_empresa)
                where coalesce(p.caminho_certificado, '') !~ '\.pfx$') then
        raise exception 'every company needs its certificate parameters';
    end if;
    if (select valor from orvix_fis.reinf_configuracao where chave = 'url_base_receita') <> 'https://127.0.0.1:18443' then
        raise exception 'the demo must point at the local simulator';
    end if;
end $$;

-- Hand-typed CPRB: the contribution is the activity's rate on revenue plus additions minus reductions.
do $$
begin
    if exists (select 1 from orvix_fis.reinf_2060_atividade a
                 join orvix_fis.reinf_atividade_cprb c on c.codigo = a.codigo_atividade_economica
                where a.valor_contrib_receita_bruta <> round((a.valor_receita_atividade
                        + coalesce((select sum(case j.tipo_ajuste when 1 then j.valor_ajuste else -j.valor_ajuste end)
                                      from orvix_fis.reinf_2060_ajuste j
                                     where j.id_reinf_2060_atividade = a.id_reinf_2060_atividade), 0))
                        * c.aliquota / 100, 2)) then
        raise exception 'CPRB of the demo does not follow the activity rate';
    end if;
    if not exists (select 1 from orvix_fis.reinf_2050 r join orvix_fis.reinf_2050_comercializacao c using (id_reinf_2050)) then
        raise exception 'the demo needs a rural production commercialization';
    end if;
end $$;

-- New keys never collide with the demo's explicit ones.
do $$
declare
    s record;
    v_max bigint;
    v_proximo bigint;
begin
    for s in
        select n.nspname as esquema, t.relname as tabela, a.attname as coluna
          from pg_class t
          join pg_namespace n on n.oid = t.relnamespace
          join pg_constraint k on k.conrelid = t.oid and k.contype = 'p' and array_length(k.conkey, 1) = 1
          join pg_attribute a on a.attrelid = t.oid and a.attnum = k.conkey[1]
         where t.relkind = 'r' and to_regclass(quote_ident(n.nspname) || '.' || quote_ident('sq_' || t.relname)) is not null
    loop
        execute format('select max(%I)::bigint from %I.%I', s.coluna, s.esquema, s.tabela) into v_max;
        v_proximo := nextval(format('%I.%I', s.esquema, 'sq_' || s.tabela));
        if v_max is not null and v_proximo <= v_max then
            raise exception 'sq_% gives % but % already exists', s.tabela, v_proximo, v_max;
        end if;
    end loop;
end $$;
