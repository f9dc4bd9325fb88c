-- Every table, view, column, sequence and routine the module names exists.
set client_encoding = 'UTF8';

create temp table esperado (esquema text, tabela text, colunas text);
insert into esperado values
    ('orvix', 'orvix_session', 'name c_value n_value'),
    ('orvix', 'empresas_permitidas', 'codigo_empresa'),
    ('orvix_fis', 'empresa', 'codigo_empresa razao_social cgc uf logotipo'),
    ('orvix_fis', 'filial', 'id_filial codigo_empresa codigo_empresa_filial codigo_filial coligada'),
    ('orvix_fis', 'inconsistencia_contabilizacao', 'codigo_empresa data chave especie documento descricao_erro'),
    ('orvix_fis', 'reinf_apuracao', 'id_reinf_apuracao codigo_empresa data_inicial tipo_apuracao usuario_apuracao
        data_apuracao usuario_fechamento data_fechamento usuario_transmissao data_transmissao usuario_alteracao
        data_alteracao situacao ambiente classificacao_tributaria indicativo_escrituracao_ecd
        indicativo_desoneracao_folha possui_acordo_isencao_multa situacao_pessoa_juridica contato_nome contato_cpf
        contato_tel_fixo contato_tel_celular contato_email validade_inicial_contribuinte validade_final_contribuinte
        validade_inicial_autorizada validade_final_autorizada id_resonsavel_bloco_4000'),
    ('orvix_fis', 'reinf_evento', 'id_reinf_evento id_reinf_apuracao tipo_evento situacao_evento situacao_rfb
        referencia id_reinf_evento_referencia numero_protocolo numero_recibo data_transmissao mensagem xml_envio
        xml_retorno'),
    ('orvix_fis', 'reinf_processo', 'id_reinf_processo codigo_tipo_processo numero_processo inicio_validade
        fim_validade codigo_autoria_da_acao uf_vara codigo_municipio id_vara'),
    ('orvix_fis', 'reinf_processo_suspensao', 'id_reinf_processo_suspensao id_reinf_processo codigo_suspensao
        codigo_indicativo_suspensao data_decisao codigo_indicativo_deposito'),
    ('orvix_fis', 'reinf_apuracao_processo', 'id_reinf_evento id_reinf_processo_suspensao tipo_operacao'),
    ('orvix_fis', 'reinf_servicos_tomados', 'id_reinf_apuracao id_reinf_evento sequencial_item_entrada'),
    ('orvix_fis', 'reinf_2050', 'id_reinf_2050 id_reinf_apuracao id_reinf_evento codigo_empresa tipo_inscricao
        numero_inscricao valor_contribuicao valor_contribuicao_gilrat valor_contribuicao_senar'),
    ('orvix_fis', 'reinf_2050_comercializacao', 'id_reinf_2050_comercializacao id_reinf_2050
        indicativo_comercializacao valor_receita_bruta'),
    ('orvix_fis', 'reinf_2050_processo', 'id_reinf_2050_processo id_reinf_2050_comercializacao
        id_reinf_processo_suspensao valor_contrib_suspensa valor_contrib_suspensa_gilrat valor_contrib_suspensa_senar'),
    ('orvix_fis', 'reinf_2055', 'id_reinf_2055 id_reinf_apuracao id_reinf_evento codigo_empresa tipo_inscricao
        numero_inscricao'),
    ('orvix_fis', 'reinf_2055_aquisicao', 'id_reinf_2055_aquisicao id_reinf_2055 ind_aquisicao indopccp
        valor_receita_bruta valor_contribuicao valor_contribuicao_gilrat valor_contribuicao_senar'),
    ('orvix_fis', 'reinf_2055_processo', 'id_reinf_2055_aquisicao id_reinf_processo_suspensao
        valor_contrib_suspensa valor_contrib_suspensa_gilrat valor_contrib_suspensa_senar'),
    ('orvix_fis', 'reinf_2060', 'id_reinf_2060 id_reinf_apuracao id_reinf_evento codigo_empresa tipo_inscricao
        numero_inscricao'),
    ('orvix_fis', 'reinf_2060_atividade', 'id_reinf_2060_atividade id_reinf_2060 codigo_atividade_economica
        valor_receita_atividade valor_contrib_receita_bruta'),
    ('orvix_fis', 'reinf_2060_ajuste', 'id_reinf_2060_ajuste id_reinf_2060_atividade tipo_ajuste codigo_ajuste
        valor_ajuste descricao_ajuste data_ajuste'),
    ('orvix_fis', 'reinf_2060_processo', 'id_reinf_2060_processo id_reinf_2060_atividade id_reinf_processo_suspensao
        valor_contribuicao_suspensa'),
    ('orvix_fis', 'reinf_4010', 'id_reinf_4010 id_reinf_apuracao id_reinf_evento codigo_empresa codigo_tipo_imposto
        sequencial_nota_entrada data codigo_fornecedor codigo_natureza_rendimento valor_bruto rendimento_tributavel
        valor_ir data_encerramento observacao'),
    ('orvix_fis', 'reinf_4020', 'id_reinf_4020 id_reinf_apuracao id_reinf_evento codigo_empresa codigo_tipo_imposto
        sequencial_nota_entrada data codigo_fornecedor codigo_natureza_rendimento valor_bruto base_ir valor_ir
        base_agregado valor_agregado base_csll valor_csll base_cofins valor_cofins base_pis_pasep valor_pis_pasep
        data_encerramento observacao'),
    ('orvix_fis', 'reinf_4040', 'id_reinf_4040 id_reinf_apuracao id_reinf_evento codigo_empresa data_fato_gerador
        descricao_pagamento codigo_natureza_rendimento valor_liquido valor_base_ir valor_ir data_encerramento'),
    ('orvix_fis', 'reinf_4080', 'id_reinf_4080 id_reinf_apuracao id_reinf_evento codigo_empresa data_recebimento
        id_entidade_fonte_pagadora codigo_natureza_rendimento valor_bruto valor_base_ir valor_ir observacao'),
    ('orvix_fis', 'natureza_rendimentos', 'codigo_natureza_rendimento descricao observacao tributo grupo
        decimo_terceiro rra fci declarante ativa'),
    ('orvix_fis', 'natureza_rendimentos_impostos', 'codigo_natureza_rendimento codigo_tipo_imposto'),
    ('orvix_fis', 'tipo_imposto', 'codigo_tipo_imposto descricao retencao_fonte'),
    ('orvix_fis', 'pais', 'id_pais codigo_siscomex'),
    ('orvix_fis', 'v_classificacao_tributaria', 'codigo descricao'),
    ('orvix_fis', 'v_reinf_classificacao_servicos', 'codigo descricao'),
    ('orvix_fis', 'v_reinf_indicativo_suspensao', 'codigo descricao'),
    ('orvix_fis', 'v_indicativo_comercializacao', 'codigo descricao'),
    ('orvix_fis', 'v_reinf_2060_ajuste', 'codigo descricao'),
    ('orvix_fis', 'reinf_configuracao', 'chave valor descricao'),
    ('orvix_fis', 'reinf_versao_leiaute', 'codigo versao data_inicio data_fim'),
    ('orvix_fin', 'cidade', 'id_cidade codigo_municipio_ibge'),
    ('orvix_ven', 'entidade', 'id_entidade codigo_entidade tipo_entidade cpf_cnpj nome fantasia uf id_pais ativa'),
    ('orvix_mat', 'fornecedor', 'codigo_fornecedor id_entidade cgc razao_social previdencia_sobre_receita_bru'),
    ('orvix_mat', 'nota_entrada', 'sequencial_nota_entrada codigo_fornecedor codigo_empresa especie serie
        nota_entrada data_emissao data_entrada valor_total'),
    ('orvix_mat', 'item_entrada', 'sequencial_item_entrada sequencial_nota_entrada codigo_material valor_total
        prev_base_calculo prev_aliquota prev_retencao_principal prev_retencao_subcontratado prev_retencao_adicional
        prev_base_15_anos prev_base_20_anos prev_base_25_anos prev_aliquota_15_anos prev_aliquota_20_anos
        prev_aliquota_25_anos prev_possui_contribuicao codigo_tipo_servico'),
    ('orvix_mat', 'item_entrada_processo', 'sequencial_item_entrada tipo valor id_reinf_processo_suspensao'),
    ('orvix_mat', 'tributacao_entrada', 'sequencial_nota_entrada codigo_tipo_imposto base_calculo aliquota
        imposto_creditado'),
    ('orvix_mat', 'categoria_nota_entrada', 'descricao'),
    ('orvix_mat', 'material', 'codigo_material nome'),
    ('orvix_rh', 'funcionario', 'id_entidade situacao'),
    ('orvix_pec', 'pecuarista', 'cpf_cnpj'),
    ('orvix_nfe', 'parametros', 'codigo_empresa caminho_certificado senha_certificado');

do $$
declare
    faltando text;
begin
    select string_agg(e.esquema || '.' || e.tabela || '.' || e.coluna, ', ' order by 1)
      into faltando
      from (select esquema, tabela, unnest(regexp_split_to_array(btrim(colunas), '\s+')) as coluna from esperado) e
     where not exists (select 1 from information_schema.columns c
                        where c.table_schema = e.esquema and c.table_name = e.tabela and c.column_name = e.coluna);
    if faltando is not null then
        raise exception 'missing columns: %', faltando;
    end if;
end $$;

-- Sequences the module reads by name.
do $$
declare
    faltando text;
begin
    select string_agg(s, ', ') into faltando
      from unnest(array['sq_reinf_apuracao', 'sq_reinf_evento', 'sq_reinf_2050', 'sq_reinf_2050_processo',
                        'sq_reinf_2050_comercializacao', 'sq_reinf_2055', 'sq_reinf_2060', 'sq_reinf_2060_atividade',
                        'sq_reinf_2060_ajuste', 'sq_reinf_2060_processo', 'sq_reinf_4040', 'sq_reinf_4080']) s
     where to_regclass('orvix_fis.' || s) is null;
    if faltando is not null then
        raise exception 'missing sequences: %', faltando;
    end if;
end $$;

-- Every table keyed by a generated number has its sq_<table> in its own schema. Tables keyed by
-- an official code, by another table's key or by a pair are not.
do $$
declare
    faltando text;
begin
    select string_agg(n.nspname || '.' || t.relname, ', ' order by 1) into faltando
      from pg_class t
      join pg_namespace n on n.oid = t.relnamespace
      join pg_constraint k on k.conrelid = t.oid and k.contype = 'p' and array_length(k.conkey, 1) = 1
     where t.relkind = 'r'
       and n.nspname in ('orvix', 'orvix_fis', 'orvix_mat', 'orvix_ven', 'orvix_nfe', 'orvix_fin', 'orvix_rh', 'orvix_pec')
       and t.relname not in ('natureza_rendimentos', 'natureza_rendimentos_grupo', 'reinf_configuracao',
                             'reinf_versao_leiaute', 'parametros', 'reinf_classificacao_tributaria',
                             'reinf_classificacao_servicos', 'reinf_atividade_cprb', 'reinf_indicativo_suspensao',
                             'reinf_indicativo_comercializacao', 'reinf_indicativo_aquisicao', 'reinf_codigo_ajuste',
                             'reinf_tipo_processo', 'reinf_autoria_acao', 'reinf_tipo_evento',
                             -- keyed by the assessment it marks as in use
                             'reinf_apuracao_uso',
                             -- keyed by the event whose return it read
                             'reinf_totalizador_leitura')
       and to_regclass(quote_ident(n.nspname) || '.' || quote_ident('sq_' || t.relname)) is null;
    if faltando is not null then
        raise exception 'keyed tables without sequence: %', faltando;
    end if;
end $$;

-- Routines of the host services and packages, with the argument types the callers pass.
do $$
declare
    faltando text;
begin
    select string_agg(r, ', ') into faltando
      from unnest(array['orvix.so_numero(text)', 'orvix.formata_cnpj(text)', 'pkg_orvix.get_empresa()',
                        'pkg_orvix.set_empresa(numeric)', 'pkg_orvix.set_empresa(double precision)',
                        'pkg_orvix.get_no_insert()', 'pkg_orvix.get_no_update()', 'pkg_orvix.get_no_delete()',
                        'pkg_orvix.set_no_insert(numeric)', 'pkg_orvix.set_no_update(numeric)',
                        'pkg_orvix.set_no_delete(numeric)', 'orvix.set_nls_parameters()',
                        'pkg_erro.mensagem_erro(text)', 'pkg_inconsistencia_contabil.grava_inconsistencia()',
                        'pkg_inconsistencia_contabil.zera_inconsistencia()']) r
     where to_regprocedure(r) is null;
    if faltando is not null then
        raise exception 'missing routines: %', faltando;
    end if;
end $$;

-- Money is never kept in floating point.
do $$
declare
    flutuantes text;
begin
    select string_agg(table_schema || '.' || table_name || '.' || column_name, ', ') into flutuantes
      from information_schema.columns
     where table_schema like 'orvix%' and data_type in ('real', 'double precision');
    if flutuantes is not null then
        raise exception 'floating-point columns: %', flutuantes;
    end if;
end $$;

-- Tables (the certificate password among them) are granted to the application role only,
-- never to PUBLIC; the session tables' base rows not even to the role.
do $$
declare
    v_erro text;
begin
    select string_agg(n.nspname || '.' || c.relname, ', ') into v_erro
      from pg_class c
      join pg_namespace n on n.oid = c.relnamespace
     where n.nspname like 'orvix%' and c.relkind in ('r', 'v')
       and exists (select 1 from aclexplode(c.relacl) a where a.grantee = 0);
    if v_erro is not null then raise exception 'tables granted to PUBLIC: %', v_erro; end if;

    if not has_table_privilege('orvix_user', 'orvix_nfe.parametros', 'select')
       or not has_table_privilege('orvix_user', 'orvix_fis.reinf_evento', 'insert, update, delete')
       or has_table_privilege('orvix_user', 'orvix.orvix_session_dados', 'select')
       or has_table_privilege('orvix_user', 'orvix_fis.inconsistencia_contabilizacao_dados', 'select') then
        raise exception 'application role privileges are not as intended';
    end if;
end $$;
