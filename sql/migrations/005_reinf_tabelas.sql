-- EFD-Reinf tables of the module: official code tables, assessments, event rows, processes
-- and the detail tables of every event family.
set client_encoding = 'UTF8';

-- Official code tables (Anexo I and the layouts of EFD-Reinf 2.1.2), loaded from sql/refdata.
create table orvix_fis.reinf_classificacao_tributaria (
    codigo               varchar(2) primary key,
    descricao text not null,
    tp_insc_contribuinte smallint not null
);
create table orvix_fis.reinf_classificacao_servicos (
    codigo    integer primary key,
    descricao varchar(200) not null
);
create table orvix_fis.reinf_atividade_cprb (
    codigo          varchar(8) primary key,
    descricao       varchar(1000),
    ncm             varchar(100),
    aliquota        numeric(5,2) not null,
    codigo_receita  varchar(6) not null,
    inicio_vigencia date not null,
    fim_vigencia    date
);
create table orvix_fis.reinf_indicativo_suspensao (
    codigo            smallint primary key,
    descricao text not null,
    tp_proc_permitido varchar(3) not null
);
create table orvix_fis.reinf_indicativo_comercializacao (
    codigo    smallint primary key,
    descricao text not null
);
create table orvix_fis.reinf_indicativo_aquisicao (
    codigo                  smallint primary key,
    descricao text not null,
    tp_insc_prod_permitido  smallint not null,
    permitido_declarante_pf char(1) not null
);
create table orvix_fis.reinf_codigo_ajuste (
    codigo    smallint primary key,
    descricao text not null
);
create table orvix_fis.reinf_tipo_processo (
    codigo    smallint primary key,
    descricao varchar(100) not null
);
create table orvix_fis.reinf_autoria_acao (
    codigo    smallint primary key,
    descricao varchar(100) not null
);
comment on table orvix_fis.reinf_classificacao_tributaria is 'Classificação tributária (Tabela 08)';
comment on table orvix_fis.reinf_classificacao_servicos is 'Classificação de serviços (Tabela 06)';
comment on table orvix_fis.reinf_atividade_cprb is 'Atividade sujeita à CPRB (Tabela 09)';
comment on table orvix_fis.reinf_indicativo_suspensao is 'Indicativo de suspensão';
comment on table orvix_fis.reinf_indicativo_comercializacao is 'Indicativo de comercialização';
comment on table orvix_fis.reinf_indicativo_aquisicao is 'Indicativo de aquisição';
comment on table orvix_fis.reinf_codigo_ajuste is 'Código de ajuste da CPRB';

-- Module settings: Receita endpoint override, schema folder, transmitter waits.
create table orvix_fis.reinf_configuracao (
    chave     varchar(60) primary key,
    valor     text,
    descricao text
);
comment on table orvix_fis.reinf_configuracao is 'Configuração do módulo Reinf';
insert into orvix_fis.reinf_configuracao (chave, valor, descricao) values
    ('url_base_receita', '', 'Base URL of the Receita web services; empty = the official endpoints of the assessment''s environment'),
    ('pasta_schemas', '', 'Folder of the official XSD package; empty = Lib/Schemas/Reinf beside the executable'),
    ('ca_bundle', '', 'PEM file of the CAs that sign the Receita''s server certificate; empty = the system CAs'),
    ('timeout_ms', '5000', 'Timeout of one attempt to reach the Receita, in milliseconds'),
    ('tentativas', '2', 'Attempts per send or consultation'),
    ('intervalo_tentativas_ms', '2000', 'Pause between attempts, in milliseconds'),
    ('espera_consulta_ms', '2000', 'Wait before consulting a batch after sending it, in milliseconds'),
    ('espera_fechamento_ms', '3000', 'Wait before consulting a closing event still in processing, in milliseconds');

-- Layout versions and the periods in which each was in force (code = BuscaCodigoVersaoREINF).
create table orvix_fis.reinf_versao_leiaute (
    codigo      smallint primary key check (codigo between 0 and 6),
    versao      varchar(10) not null unique,
    data_inicio date not null,
    data_fim    date,
    check (data_fim is null or data_fim >= data_inicio)
);
comment on table orvix_fis.reinf_versao_leiaute is 'Versão de leiaute Reinf';
insert into orvix_fis.reinf_versao_leiaute (codigo, versao, data_inicio, data_fim) values
    (0, '1.03.00', date '2018-05-01', date '2018-08-31'),
    (1, '1.03.02', date '2018-09-01', date '2018-11-20'),
    (2, '1.04.00', date '2018-11-21', date '2020-05-31'),
    (3, '1.05.00', date '2020-06-01', date '2021-05-09'),
    (4, '1.05.01', date '2021-05-10', date '2023-03-20'),
    (5, '2.01.01', date '2023-03-21', date '2023-06-18'),
    (6, '2.01.02', date '2023-06-19', null);

-- Assessments: one per company and month.
create table orvix_fis.reinf_apuracao (
    id_reinf_apuracao             bigint primary key,
    codigo_empresa                bigint not null references orvix_fis.empresa,
    data_inicial                  date not null,
    tipo_apuracao                 smallint,
    usuario_apuracao              varchar(63),
    data_apuracao                 timestamp(0),
    usuario_fechamento            varchar(63),
    data_fechamento               timestamp(0),
    usuario_transmissao           varchar(63),
    data_transmissao              timestamp(0),
    usuario_alteracao             varchar(63),
    data_alteracao                timestamp(0),
    situacao                      char(2) not null default 'AB',
    ambiente                      smallint not null default 0,
    classificacao_tributaria      varchar(2) references orvix_fis.reinf_classificacao_tributaria,
    indicativo_escrituracao_ecd   smallint not null default 0,
    indicativo_desoneracao_folha  smallint not null default 0,
    possui_acordo_isencao_multa   smallint not null default 0,
    situacao_pessoa_juridica      smallint not null default 0,
    contato_nome                  varchar(70),
    contato_cpf                   varchar(11),
    contato_tel_fixo              varchar(13),
    contato_tel_celular           varchar(13),
    contato_email                 varchar(60),
    validade_inicial_contribuinte date,
    validade_final_contribuinte   date,
    validade_inicial_autorizada   date,
    validade_final_autorizada     date,
    id_resonsavel_bloco_4000      bigint references orvix_ven.entidade,
    constraint reinf_apuracao_periodo_uk unique (codigo_empresa, data_inicial),
    constraint reinf_apuracao_situacao_ck check (situacao in ('AB', 'FE', 'EV', 'PR')),
    constraint reinf_apuracao_ambiente_ck check (ambiente in (0, 1)),
    constraint reinf_apuracao_primeiro_dia_ck check (data_inicial = date_trunc('month', data_inicial)::date),
    constraint reinf_apuracao_indicadores_ck check (
        indicativo_escrituracao_ecd in (0, 1) and indicativo_desoneracao_folha in (0, 1)
        and possui_acordo_isencao_multa in (0, 1) and situacao_pessoa_juridica between 0 and 4),
    constraint reinf_apuracao_validade_ck check (
        validade_final_contribuinte is null or validade_inicial_contribuinte is null
        or validade_final_contribuinte >= validade_inicial_contribuinte)
);
create sequence orvix_fis.sq_reinf_apuracao;
comment on table orvix_fis.reinf_apuracao is 'Apuração Reinf';
comment on column orvix_fis.reinf_apuracao.data_inicial is 'Período da apuração';
comment on column orvix_fis.reinf_apuracao.situacao is 'Situação';
comment on column orvix_fis.reinf_apuracao.codigo_empresa is 'Empresa';
comment on column orvix_fis.reinf_apuracao.ambiente is 'Ambiente';
comment on constraint reinf_apuracao_periodo_uk on orvix_fis.reinf_apuracao is 'já existe uma apuração da empresa neste período';
comment on constraint reinf_apuracao_situacao_ck on orvix_fis.reinf_apuracao is 'a situação deve ser AB, FE, EV ou PR';
comment on constraint reinf_apuracao_ambiente_ck on orvix_fis.reinf_apuracao is 'o ambiente deve ser 0 (Produção) ou 1 (Homologação)';
comment on constraint reinf_apuracao_primeiro_dia_ck on orvix_fis.reinf_apuracao is 'o período deve começar no primeiro dia do mês';
comment on constraint reinf_apuracao_indicadores_ck on orvix_fis.reinf_apuracao is 'indicador do contribuinte fora da lista de valores válidos';
comment on constraint reinf_apuracao_validade_ck on orvix_fis.reinf_apuracao is 'o fim da validade do contribuinte não pode ser anterior ao início';

-- Event rows.
create table orvix_fis.reinf_evento (
    id_reinf_evento            bigint primary key,
    id_reinf_apuracao          bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    tipo_evento                varchar(5) not null,
    situacao_evento            char(1) not null default 'N',
    situacao_rfb               varchar(2) not null default 'NE',
    referencia                 varchar(200),
    id_reinf_evento_referencia bigint references orvix_fis.reinf_evento,
    numero_protocolo           varchar(60),
    numero_recibo              varchar(60),
    data_transmissao           timestamp(0),
    mensagem                   text,
    xml_envio                  text,
    xml_retorno                text,
    constraint reinf_evento_tipo_ck check (tipo_evento in ('R1000', 'R1070', 'R2010', 'R2020', 'R2050',
        'R2055', 'R2060', 'R2098', 'R2099', 'R4010', 'R4020', 'R4040', 'R4080', 'R4099', 'R9000')),
    constraint reinf_evento_situacao_rfb_ck check (situacao_rfb in ('NE', 'P', 'A'))
);
create sequence orvix_fis.sq_reinf_evento;
create index reinf_evento_apuracao_ix on orvix_fis.reinf_evento (id_reinf_apuracao, tipo_evento, situacao_rfb);
create index reinf_evento_referencia_ix on orvix_fis.reinf_evento (id_reinf_evento_referencia);
comment on table orvix_fis.reinf_evento is 'Evento Reinf';
comment on column orvix_fis.reinf_evento.tipo_evento is 'Tipo do evento';
comment on constraint reinf_evento_tipo_ck on orvix_fis.reinf_evento is 'tipo de evento desconhecido';
comment on constraint reinf_evento_situacao_rfb_ck on orvix_fis.reinf_evento is 'a situação na Receita deve ser NE, P ou A';

-- Judicial and administrative processes and their suspensions.
create table orvix_fis.reinf_processo (
    id_reinf_processo      bigint primary key,
    codigo_empresa         bigint references orvix_fis.empresa,
    codigo_tipo_processo   smallint not null references orvix_fis.reinf_tipo_processo,
    numero_processo        varchar(21) not null,
    inicio_validade        date not null,
    fim_validade           date,
    codigo_autoria_da_acao smallint references orvix_fis.reinf_autoria_acao,
    uf_vara                char(2),
    codigo_municipio       bigint references orvix_fin.cidade (id_cidade),
    id_vara                integer,
    observacao             varchar(500),
    constraint reinf_processo_numero_uk unique (codigo_tipo_processo, numero_processo)
);
create sequence orvix_fis.sq_reinf_processo;
comment on table orvix_fis.reinf_processo is 'Processo administrativo/judicial';
comment on column orvix_fis.reinf_processo.codigo_municipio is 'city of the court (id_cidade of orvix_fin.cidade)';
comment on column orvix_fis.reinf_processo.codigo_empresa is 'contributor the process belongs to (any company of its CNPJ root)';

create table orvix_fis.reinf_processo_suspensao (
    id_reinf_processo_suspensao bigint primary key,
    id_reinf_processo           bigint not null references orvix_fis.reinf_processo on delete cascade,
    codigo_suspensao            bigint not null,
    codigo_indicativo_suspensao smallint not null references orvix_fis.reinf_indicativo_suspensao,
    data_decisao                date not null,
    codigo_indicativo_deposito  char(1) not null default 'N' check (codigo_indicativo_deposito in ('S', 'N')),
    constraint reinf_processo_suspensao_uk unique (id_reinf_processo, codigo_suspensao)
);
create sequence orvix_fis.sq_reinf_processo_suspensao;
comment on table orvix_fis.reinf_processo_suspensao is 'Suspensão de processo';

alter table orvix_mat.item_entrada_processo
    add foreign key (id_reinf_processo_suspensao) references orvix_fis.reinf_processo_suspensao;

create table orvix_fis.reinf_apuracao_processo (
    id_reinf_apuracao_processo  bigint primary key,
    id_reinf_evento             bigint not null references orvix_fis.reinf_evento on delete cascade,
    id_reinf_processo_suspensao bigint not null references orvix_fis.reinf_processo_suspensao,
    tipo_operacao               char(1) not null check (tipo_operacao in ('I', 'A'))
);
create sequence orvix_fis.sq_reinf_apuracao_processo;
create index reinf_apuracao_processo_evento_ix on orvix_fis.reinf_apuracao_processo (id_reinf_evento);
comment on table orvix_fis.reinf_apuracao_processo is 'Processo da apuração (R-1070)';

-- R-2010: invoice items taken into the assessment.
create table orvix_fis.reinf_servicos_tomados (
    id_reinf_servicos_tomados bigint primary key,
    id_reinf_apuracao         bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento           bigint not null references orvix_fis.reinf_evento on delete cascade,
    sequencial_item_entrada   bigint not null references orvix_mat.item_entrada,
    constraint reinf_servicos_tomados_item_uk unique (id_reinf_apuracao, sequencial_item_entrada)
);
create sequence orvix_fis.sq_reinf_servicos_tomados;
create index reinf_servicos_tomados_evento_ix on orvix_fis.reinf_servicos_tomados (id_reinf_evento);
comment on table orvix_fis.reinf_servicos_tomados is 'Serviços tomados (R-2010)';

-- R-2050: commercialization of own rural production.
create table orvix_fis.reinf_2050 (
    id_reinf_2050             bigint primary key,
    id_reinf_apuracao         bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento           bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa            bigint not null references orvix_fis.empresa,
    tipo_inscricao            smallint not null default 1,
    numero_inscricao          varchar(20),
    valor_contribuicao        numeric(15,2) not null default 0,
    valor_contribuicao_gilrat numeric(15,2) not null default 0,
    valor_contribuicao_senar  numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2050;
comment on table orvix_fis.reinf_2050 is 'Comercialização da produção (R-2050)';

create table orvix_fis.reinf_2050_comercializacao (
    id_reinf_2050_comercializacao bigint primary key,
    id_reinf_2050                 bigint not null references orvix_fis.reinf_2050 on delete cascade,
    indicativo_comercializacao    smallint not null,
    valor_receita_bruta           numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2050_comercializacao;
comment on table orvix_fis.reinf_2050_comercializacao is 'Tipo de comercialização (R-2050)';

create table orvix_fis.reinf_2050_processo (
    id_reinf_2050_processo        bigint primary key,
    id_reinf_2050_comercializacao bigint not null references orvix_fis.reinf_2050_comercializacao on delete cascade,
    id_reinf_processo_suspensao   bigint not null references orvix_fis.reinf_processo_suspensao,
    valor_contrib_suspensa        numeric(15,2) not null default 0,
    valor_contrib_suspensa_gilrat numeric(15,2) not null default 0,
    valor_contrib_suspensa_senar  numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2050_processo;
comment on table orvix_fis.reinf_2050_processo is 'Processo da comercialização (R-2050)';

-- R-2055: acquisition of rural production.
create table orvix_fis.reinf_2055 (
    id_reinf_2055     bigint primary key,
    id_reinf_apuracao bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento   bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa    bigint not null references orvix_fis.empresa,
    tipo_inscricao    smallint,
    numero_inscricao  varchar(20)
);
create sequence orvix_fis.sq_reinf_2055;
comment on table orvix_fis.reinf_2055 is 'Aquisição de produção rural (R-2055)';

create table orvix_fis.reinf_2055_aquisicao (
    id_reinf_2055_aquisicao   bigint primary key,
    id_reinf_2055             bigint not null references orvix_fis.reinf_2055 on delete cascade,
    ind_aquisicao             smallint not null,
    indopccp                  char(1),
    valor_receita_bruta       numeric(15,2) not null default 0,
    valor_contribuicao        numeric(15,2) not null default 0,
    valor_contribuicao_gilrat numeric(15,2) not null default 0,
    valor_contribuicao_senar  numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2055_aquisicao;
comment on table orvix_fis.reinf_2055_aquisicao is 'Tipo de aquisição (R-2055)';

create table orvix_fis.reinf_2055_processo (
    id_reinf_2055_processo        bigint primary key,
    id_reinf_2055_aquisicao       bigint not null references orvix_fis.reinf_2055_aquisicao on delete cascade,
    id_reinf_processo_suspensao   bigint not null references orvix_fis.reinf_processo_suspensao,
    valor_contrib_suspensa        numeric(15,2) not null default 0,
    valor_contrib_suspensa_gilrat numeric(15,2) not null default 0,
    valor_contrib_suspensa_senar  numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2055_processo;
comment on table orvix_fis.reinf_2055_processo is 'Processo da aquisição (R-2055)';

-- R-2060: contribution on gross revenue (CPRB).
create table orvix_fis.reinf_2060 (
    id_reinf_2060     bigint primary key,
    id_reinf_apuracao bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento   bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa    bigint not null references orvix_fis.empresa,
    tipo_inscricao    smallint not null default 1,
    numero_inscricao  varchar(20)
);
create sequence orvix_fis.sq_reinf_2060;
comment on table orvix_fis.reinf_2060 is 'CPRB (R-2060)';

create table orvix_fis.reinf_2060_atividade (
    id_reinf_2060_atividade     bigint primary key,
    id_reinf_2060               bigint not null references orvix_fis.reinf_2060 on delete cascade,
    codigo_atividade_economica  varchar(8) not null references orvix_fis.reinf_atividade_cprb,
    valor_receita_atividade     numeric(15,2) not null default 0,
    valor_contrib_receita_bruta numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2060_atividade;
comment on table orvix_fis.reinf_2060_atividade is 'Atividade da CPRB (R-2060)';

create table orvix_fis.reinf_2060_ajuste (
    id_reinf_2060_ajuste    bigint primary key,
    id_reinf_2060_atividade bigint not null references orvix_fis.reinf_2060_atividade on delete cascade,
    tipo_ajuste             smallint not null check (tipo_ajuste in (0, 1)),
    codigo_ajuste           smallint not null references orvix_fis.reinf_codigo_ajuste,
    valor_ajuste            numeric(15,2) not null default 0,
    descricao_ajuste        varchar(20) not null,
    data_ajuste             varchar(7) not null check (data_ajuste ~ '^[0-9]{4}-[0-9]{2}$')
);
create sequence orvix_fis.sq_reinf_2060_ajuste;
comment on table orvix_fis.reinf_2060_ajuste is 'Ajuste da CPRB (R-2060)';

create table orvix_fis.reinf_2060_processo (
    id_reinf_2060_processo      bigint primary key,
    id_reinf_2060_atividade     bigint not null references orvix_fis.reinf_2060_atividade on delete cascade,
    id_reinf_processo_suspensao bigint not null references orvix_fis.reinf_processo_suspensao,
    valor_contribuicao_suspensa numeric(15,2) not null default 0
);
create sequence orvix_fis.sq_reinf_2060_processo;
comment on table orvix_fis.reinf_2060_processo is 'Processo da CPRB (R-2060)';

-- R-4010 / R-4020: withholding on payments, one row per invoice and nature of income.
create table orvix_fis.reinf_4010 (
    id_reinf_4010              bigint primary key,
    id_reinf_apuracao          bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento            bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa             bigint not null references orvix_fis.empresa,
    codigo_tipo_imposto        integer not null references orvix_fis.tipo_imposto,
    sequencial_nota_entrada    bigint not null references orvix_mat.nota_entrada,
    data                       date not null,
    codigo_fornecedor          bigint not null references orvix_mat.fornecedor,
    codigo_natureza_rendimento integer references orvix_fis.natureza_rendimentos,
    valor_bruto                numeric(15,2) not null default 0,
    rendimento_tributavel      numeric(15,2) not null default 0,
    valor_ir                   numeric(15,2) not null default 0,
    data_encerramento          date,
    observacao                 varchar(200)
);
create sequence orvix_fis.sq_reinf_4010;
create index reinf_4010_apuracao_ix on orvix_fis.reinf_4010 (id_reinf_apuracao, codigo_fornecedor);
comment on table orvix_fis.reinf_4010 is 'Pagamento a pessoa física (R-4010)';

create table orvix_fis.reinf_4020 (
    id_reinf_4020              bigint primary key,
    id_reinf_apuracao          bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento            bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa             bigint not null references orvix_fis.empresa,
    codigo_tipo_imposto        integer not null references orvix_fis.tipo_imposto,
    sequencial_nota_entrada    bigint not null references orvix_mat.nota_entrada,
    data                       date not null,
    codigo_fornecedor          bigint not null references orvix_mat.fornecedor,
    codigo_natureza_rendimento integer references orvix_fis.natureza_rendimentos,
    valor_bruto                numeric(15,2) not null default 0,
    base_ir                    numeric(15,2) not null default 0,
    valor_ir                   numeric(15,2) not null default 0,
    base_agregado              numeric(15,2) not null default 0,
    valor_agregado             numeric(15,2) not null default 0,
    base_csll                  numeric(15,2) not null default 0,
    valor_csll                 numeric(15,2) not null default 0,
    base_cofins                numeric(15,2) not null default 0,
    valor_cofins               numeric(15,2) not null default 0,
    base_pis_pasep             numeric(15,2) not null default 0,
    valor_pis_pasep            numeric(15,2) not null default 0,
    data_encerramento          date,
    observacao                 varchar(200)
);
create sequence orvix_fis.sq_reinf_4020;
create index reinf_4020_apuracao_ix on orvix_fis.reinf_4020 (id_reinf_apuracao, codigo_fornecedor);
comment on table orvix_fis.reinf_4020 is 'Pagamento a pessoa jurídica (R-4020)';

-- R-4040 / R-4080: typed in by the user.
create table orvix_fis.reinf_4040 (
    id_reinf_4040              bigint primary key,
    id_reinf_apuracao          bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento            bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa             bigint not null references orvix_fis.empresa,
    data_fato_gerador          date not null,
    descricao_pagamento        varchar(200) not null,
    codigo_natureza_rendimento integer not null references orvix_fis.natureza_rendimentos,
    valor_liquido              numeric(15,2) not null default 0,
    valor_base_ir              numeric(15,2) not null default 0,
    valor_ir                   numeric(15,2) not null default 0,
    data_encerramento          date
);
create sequence orvix_fis.sq_reinf_4040;
comment on table orvix_fis.reinf_4040 is 'Pagamento a beneficiário não identificado (R-4040)';

create table orvix_fis.reinf_4080 (
    id_reinf_4080              bigint primary key,
    id_reinf_apuracao          bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento            bigint references orvix_fis.reinf_evento on delete set null,
    codigo_empresa             bigint not null references orvix_fis.empresa,
    data_recebimento           date not null,
    id_entidade_fonte_pagadora bigint not null references orvix_ven.entidade,
    codigo_natureza_rendimento integer not null references orvix_fis.natureza_rendimentos,
    valor_bruto                numeric(15,2) not null default 0,
    valor_base_ir              numeric(15,2) not null default 0,
    valor_ir                   numeric(15,2) not null default 0,
    observacao                 varchar(200)
);
create sequence orvix_fis.sq_reinf_4080;
comment on table orvix_fis.reinf_4080 is 'Retenção no recebimento (R-4080)';
