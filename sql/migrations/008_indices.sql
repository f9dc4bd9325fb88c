-- Indexes on the foreign keys the module joins on, and that deleting an event or an assessment
-- follows (cascades and SET NULL would otherwise scan whole tables).
set client_encoding = 'UTF8';

create index item_entrada_processo_item_ix on orvix_mat.item_entrada_processo (sequencial_item_entrada);
create index item_entrada_processo_suspensao_ix on orvix_mat.item_entrada_processo (id_reinf_processo_suspensao);
create index fornecedor_entidade_ix on orvix_mat.fornecedor (id_entidade);
create index funcionario_entidade_ix on orvix_rh.funcionario (id_entidade);
create index pecuarista_cpf_cnpj_ix on orvix_pec.pecuarista (cpf_cnpj);
create index reinf_processo_suspensao_processo_ix on orvix_fis.reinf_processo_suspensao (id_reinf_processo);

create index reinf_servicos_tomados_item_ix on orvix_fis.reinf_servicos_tomados (sequencial_item_entrada);
create index reinf_2050_apuracao_ix on orvix_fis.reinf_2050 (id_reinf_apuracao);
create index reinf_2050_evento_ix on orvix_fis.reinf_2050 (id_reinf_evento);
create index reinf_2050_comercializacao_pai_ix on orvix_fis.reinf_2050_comercializacao (id_reinf_2050);
create index reinf_2050_processo_pai_ix on orvix_fis.reinf_2050_processo (id_reinf_2050_comercializacao);
create index reinf_2055_apuracao_ix on orvix_fis.reinf_2055 (id_reinf_apuracao);
create index reinf_2055_evento_ix on orvix_fis.reinf_2055 (id_reinf_evento);
create index reinf_2055_aquisicao_pai_ix on orvix_fis.reinf_2055_aquisicao (id_reinf_2055);
create index reinf_2055_processo_pai_ix on orvix_fis.reinf_2055_processo (id_reinf_2055_aquisicao);
create index reinf_2060_apuracao_ix on orvix_fis.reinf_2060 (id_reinf_apuracao);
create index reinf_2060_evento_ix on orvix_fis.reinf_2060 (id_reinf_evento);
create index reinf_2060_atividade_pai_ix on orvix_fis.reinf_2060_atividade (id_reinf_2060);
create index reinf_2060_ajuste_pai_ix on orvix_fis.reinf_2060_ajuste (id_reinf_2060_atividade);
create index reinf_2060_processo_pai_ix on orvix_fis.reinf_2060_processo (id_reinf_2060_atividade);
create index reinf_4010_evento_ix on orvix_fis.reinf_4010 (id_reinf_evento);
create index reinf_4020_evento_ix on orvix_fis.reinf_4020 (id_reinf_evento);
create index reinf_4040_apuracao_ix on orvix_fis.reinf_4040 (id_reinf_apuracao);
create index reinf_4040_evento_ix on orvix_fis.reinf_4040 (id_reinf_evento);
create index reinf_4080_apuracao_ix on orvix_fis.reinf_4080 (id_reinf_apuracao);
create index reinf_4080_evento_ix on orvix_fis.reinf_4080 (id_reinf_evento);

-- Names shown by the error translation for the fields typed on the screens.
comment on column orvix_fis.reinf_4040.codigo_natureza_rendimento is 'Natureza de rendimento';
comment on column orvix_fis.reinf_4040.data_fato_gerador is 'Data do fato gerador';
comment on column orvix_fis.reinf_4040.descricao_pagamento is 'Descrição do pagamento';
comment on column orvix_fis.reinf_4040.codigo_empresa is 'Empresa';
comment on column orvix_fis.reinf_4080.codigo_natureza_rendimento is 'Natureza de rendimento';
comment on column orvix_fis.reinf_4080.data_recebimento is 'Data do recebimento';
comment on column orvix_fis.reinf_4080.id_entidade_fonte_pagadora is 'Fonte pagadora';
comment on column orvix_fis.reinf_4080.codigo_empresa is 'Empresa';
comment on column orvix_fis.reinf_2050.codigo_empresa is 'Empresa';
comment on column orvix_fis.reinf_2060.codigo_empresa is 'Empresa';
comment on column orvix_fis.reinf_2060.tipo_inscricao is 'Tipo de inscrição';
comment on column orvix_fis.reinf_2055.codigo_empresa is 'Empresa';
comment on column orvix_fis.reinf_2050_comercializacao.indicativo_comercializacao is 'Indicativo de comercialização';
comment on column orvix_fis.reinf_2060_atividade.codigo_atividade_economica is 'Código da atividade econômica';
comment on column orvix_fis.reinf_2060_ajuste.descricao_ajuste is 'Descrição resumida do ajuste';
