-- Host ERP tables the module reads: companies, branches, places, persons, suppliers,
-- employees, rural producers, materials, purchase invoices and their taxes, tax types,
-- natures of income, NF-e parameters and the companies a user may work with.
set client_encoding = 'UTF8';

create table orvix_fin.cidade (
    id_cidade             bigint primary key,
    nome                  varchar(100) not null,
    uf                    char(2) not null,
    codigo_municipio_ibge integer
);
create sequence orvix_fin.sq_cidade;
comment on table orvix_fin.cidade is 'Cidade';

create table orvix_fis.pais (
    id_pais         bigint primary key,
    nome            varchar(150) not null,
    codigo_siscomex varchar(3) not null unique,
    data_inicio     date,
    data_fim        date
);
create sequence orvix_fis.sq_pais;
comment on table orvix_fis.pais is 'País';
comment on column orvix_fis.pais.codigo_siscomex is 'country code of the Siscomex table (paisResidExt)';

create table orvix_fis.empresa (
    codigo_empresa      bigint primary key,
    razao_social        varchar(150) not null,
    nome_fantasia       varchar(100),
    cgc                 varchar(18) not null,
    inscricao_estadual  varchar(20),
    uf                  char(2) not null,
    id_cidade           bigint references orvix_fin.cidade,
    endereco            varchar(150),
    telefone            varchar(20),
    email               varchar(100),
    logotipo            bytea,
    ativa               smallint not null default 1 check (ativa in (0, 1))
);
create sequence orvix_fis.sq_empresa;
comment on table orvix_fis.empresa is 'Empresa';
comment on column orvix_fis.empresa.cgc is 'CNPJ';
comment on column orvix_fis.empresa.razao_social is 'Razão Social';

create table orvix_fis.filial (
    id_filial             bigint primary key,
    codigo_empresa        bigint not null references orvix_fis.empresa,
    codigo_empresa_filial bigint not null references orvix_fis.empresa,
    codigo_filial         integer not null,
    coligada              smallint not null default 0 check (coligada in (0, 1)),
    constraint filial_empresa_filial_uk unique (codigo_empresa, codigo_empresa_filial)
);
create sequence orvix_fis.sq_filial;
comment on table orvix_fis.filial is 'Filial';
comment on column orvix_fis.filial.coligada is '1 = associated company, 0 = own branch';
comment on constraint filial_empresa_filial_uk on orvix_fis.filial is 'esta empresa já está ligada à empresa principal';

-- Companies each database user may work with; a user without rows may use every company.
create table orvix.usuario_empresa (
    usuario        varchar(63) not null,
    codigo_empresa bigint not null references orvix_fis.empresa,
    primary key (usuario, codigo_empresa)
);
comment on table orvix.usuario_empresa is 'Empresas permitidas ao usuário';

create view orvix.empresas_permitidas as
select e.codigo_empresa
  from orvix_fis.empresa e
 where e.ativa = 1
   and (not exists (select 1 from orvix.usuario_empresa u where u.usuario = session_user)
        or exists (select 1 from orvix.usuario_empresa u
                    where u.usuario = session_user and u.codigo_empresa = e.codigo_empresa));

create table orvix_ven.entidade (
    id_entidade        bigint primary key,
    codigo_entidade    bigint not null unique,
    tipo_entidade      char(1) not null check (tipo_entidade in ('F', 'J')),
    nome               varchar(150) not null,
    fantasia           varchar(100),
    cpf_cnpj           varchar(20),
    inscricao_estadual varchar(20),
    uf                 varchar(2),
    id_cidade          bigint references orvix_fin.cidade,
    id_pais            bigint references orvix_fis.pais,
    endereco           varchar(150),
    telefone           varchar(20),
    email              varchar(100),
    nif                varchar(30),
    data_nascimento    date,
    ativa              smallint not null default 1 check (ativa in (0, 1))
);
create sequence orvix_ven.sq_entidade;
create index entidade_cpf_cnpj_ix on orvix_ven.entidade (cpf_cnpj);
comment on table orvix_ven.entidade is 'Entidade (pessoa física ou jurídica)';
comment on column orvix_ven.entidade.tipo_entidade is 'F = natural person, J = legal person';
comment on column orvix_ven.entidade.uf is 'state; EX = abroad';

create table orvix_mat.fornecedor (
    codigo_fornecedor             bigint primary key,
    id_entidade                   bigint not null references orvix_ven.entidade,
    cgc                           varchar(20),
    razao_social                  varchar(150) not null,
    previdencia_sobre_receita_bru smallint not null default 0 check (previdencia_sobre_receita_bru in (0, 1)),
    optante_simples               smallint not null default 0 check (optante_simples in (0, 1)),
    conta_contabil                varchar(30),
    ativo                         smallint not null default 1 check (ativo in (0, 1))
);
create sequence orvix_mat.sq_fornecedor;
comment on table orvix_mat.fornecedor is 'Fornecedor';
comment on column orvix_mat.fornecedor.cgc is 'CNPJ or CPF of the supplier';
comment on column orvix_mat.fornecedor.previdencia_sobre_receita_bru is '1 = contributes on gross revenue (CPRB)';

create table orvix_rh.funcionario (
    id_funcionario  bigint primary key,
    matricula       bigint not null,
    codigo_empresa  bigint not null references orvix_fis.empresa,
    id_entidade     bigint not null references orvix_ven.entidade,
    cargo           varchar(100),
    data_admissao   date not null,
    data_demissao   date,
    situacao        char(1) not null default 'A' check (situacao in ('A', 'D', 'F')),
    constraint funcionario_matricula_uk unique (codigo_empresa, matricula)
);
create sequence orvix_rh.sq_funcionario;
comment on table orvix_rh.funcionario is 'Funcionário';
comment on column orvix_rh.funcionario.situacao is 'A = active, D = dismissed, F = on leave';

create table orvix_pec.pecuarista (
    codigo_pecuarista        bigint primary key,
    id_entidade              bigint not null references orvix_ven.entidade,
    cpf_cnpj                 varchar(20) not null,
    nome                     varchar(150) not null,
    inscricao_produtor_rural varchar(20),
    optante_folha            char(1) not null default 'N' check (optante_folha in ('S', 'N')),
    ativo                    smallint not null default 1 check (ativo in (0, 1))
);
create sequence orvix_pec.sq_pecuarista;
comment on table orvix_pec.pecuarista is 'Produtor rural';
comment on column orvix_pec.pecuarista.optante_folha is 'S = producer contributes on the payroll instead of the sale';

create table orvix_fis.tipo_imposto (
    codigo_tipo_imposto integer primary key,
    descricao           varchar(100) not null,
    sigla               varchar(20),
    retencao_fonte      smallint not null default 0 check (retencao_fonte in (0, 1))
);
create sequence orvix_fis.sq_tipo_imposto;
comment on table orvix_fis.tipo_imposto is 'Tipo de imposto';
comment on column orvix_fis.tipo_imposto.retencao_fonte is '1 = tax withheld at source';

create table orvix_fis.natureza_rendimentos_grupo (
    grupo     integer primary key,
    descricao text not null
);
comment on table orvix_fis.natureza_rendimentos_grupo is 'Grupo de natureza de rendimentos';

create table orvix_fis.natureza_rendimentos (
    codigo_natureza_rendimento integer primary key,
    descricao                  varchar(1000) not null,
    grupo                      integer not null references orvix_fis.natureza_rendimentos_grupo,
    tributo                    varchar(60),
    declarante                 varchar(2) check (declarante in ('PF', 'PJ', 'A')),
    fci                        char(1) not null default 'N' check (fci in ('S', 'N')),
    decimo_terceiro            char(1) not null default 'N' check (decimo_terceiro in ('S', 'N')),
    rra                        char(1) check (rra in ('S', 'N')),
    tipos_deducao              varchar(40),
    tipos_isencao              varchar(40),
    pais_exterior_pf           varchar(3),
    pais_exterior_pj           varchar(3),
    observacao                 varchar(200),
    ativa                      smallint not null default 1 check (ativa in (0, 1))
);
comment on table orvix_fis.natureza_rendimentos is 'Natureza de rendimentos';
comment on column orvix_fis.natureza_rendimentos.tributo is 'comma-separated taxes: IR, CSLL, COFINS, PP, Agreg';
comment on column orvix_fis.natureza_rendimentos.declarante is 'PF, PJ, A (both) or null';

-- Tax types a nature of income admits.
create table orvix_fis.natureza_rendimentos_impostos (
    codigo_natureza_rendimento integer not null references orvix_fis.natureza_rendimentos,
    codigo_tipo_imposto        integer not null references orvix_fis.tipo_imposto,
    primary key (codigo_natureza_rendimento, codigo_tipo_imposto)
);
comment on table orvix_fis.natureza_rendimentos_impostos is 'Impostos da natureza de rendimentos';

create table orvix_mat.categoria_nota_entrada (
    codigo_categoria    integer primary key,
    descricao           varchar(100) not null,
    tipo                char(1) not null default 'M' check (tipo in ('M', 'S', 'R')),
    conta_contabil      varchar(30)
);
create sequence orvix_mat.sq_categoria_nota_entrada;
comment on table orvix_mat.categoria_nota_entrada is 'Categoria de nota de entrada';
comment on column orvix_mat.categoria_nota_entrada.tipo is 'M = goods, S = services, R = rural production';

create table orvix_mat.material (
    codigo_material     bigint primary key,
    nome                varchar(150) not null,
    unidade             varchar(6) not null default 'UN',
    tipo                char(1) not null default 'P' check (tipo in ('P', 'S')),
    ncm                 varchar(10),
    codigo_tipo_servico integer,
    ativo               smallint not null default 1 check (ativo in (0, 1))
);
create sequence orvix_mat.sq_material;
comment on table orvix_mat.material is 'Material';
comment on column orvix_mat.material.tipo is 'P = product, S = service';

create table orvix_mat.nota_entrada (
    sequencial_nota_entrada bigint primary key,
    codigo_empresa          bigint not null references orvix_fis.empresa,
    codigo_fornecedor       bigint not null references orvix_mat.fornecedor,
    codigo_categoria        integer references orvix_mat.categoria_nota_entrada,
    especie                 varchar(5) not null default 'NFS',
    serie                   varchar(5),
    nota_entrada            bigint not null,
    chave_acesso            varchar(44),
    data_emissao            date not null,
    data_entrada            date not null,
    data_pagamento          date,
    valor_mercadorias       numeric(15,2) not null default 0,
    valor_servicos          numeric(15,2) not null default 0,
    valor_total             numeric(15,2) not null default 0,
    situacao                char(1) not null default 'N' check (situacao in ('N', 'C')),
    contabilizada           smallint not null default 0 check (contabilizada in (0, 1)),
    observacao              varchar(500),
    constraint nota_entrada_documento_uk unique (codigo_empresa, codigo_fornecedor, especie, serie, nota_entrada)
);
create sequence orvix_mat.sq_nota_entrada;
create index nota_entrada_emissao_ix on orvix_mat.nota_entrada (codigo_empresa, data_emissao);
create index nota_entrada_fornecedor_ix on orvix_mat.nota_entrada (codigo_fornecedor);
comment on table orvix_mat.nota_entrada is 'Nota fiscal de entrada';
comment on column orvix_mat.nota_entrada.nota_entrada is 'invoice number';
comment on column orvix_mat.nota_entrada.data_pagamento is 'payment date (fact-generating date of the withholding); null = not paid yet';
comment on column orvix_mat.nota_entrada.situacao is 'N = normal, C = cancelled';
comment on constraint nota_entrada_documento_uk on orvix_mat.nota_entrada is 'esta nota fiscal já foi lançada para o fornecedor';

create table orvix_mat.item_entrada (
    sequencial_item_entrada     bigint primary key,
    sequencial_nota_entrada     bigint not null references orvix_mat.nota_entrada on delete cascade,
    item                        integer not null,
    codigo_material             bigint not null references orvix_mat.material,
    quantidade                  numeric(15,4) not null default 1,
    valor_unitario              numeric(15,4) not null default 0,
    valor_total                 numeric(15,2) not null default 0,
    codigo_tipo_servico         integer,
    prev_possui_contribuicao    smallint not null default 0 check (prev_possui_contribuicao in (0, 1)),
    prev_base_calculo           numeric(15,2),
    prev_aliquota               numeric(7,4),
    prev_retencao_principal     numeric(15,2),
    prev_retencao_subcontratado numeric(15,2),
    prev_retencao_adicional     numeric(15,2),
    prev_base_15_anos           numeric(15,2),
    prev_base_20_anos           numeric(15,2),
    prev_base_25_anos           numeric(15,2),
    prev_aliquota_15_anos       numeric(7,4),
    prev_aliquota_20_anos       numeric(7,4),
    prev_aliquota_25_anos       numeric(7,4),
    rural_ind_aquisicao         smallint check (rural_ind_aquisicao between 1 and 7),
    rural_valor_contribuicao    numeric(15,2),
    rural_valor_gilrat          numeric(15,2),
    rural_valor_senar           numeric(15,2),
    constraint item_entrada_item_uk unique (sequencial_nota_entrada, item)
);
create sequence orvix_mat.sq_item_entrada;
comment on table orvix_mat.item_entrada is 'Item de nota fiscal de entrada';
comment on column orvix_mat.item_entrada.prev_possui_contribuicao is '1 = item bears the social-security withholding';
comment on column orvix_mat.item_entrada.codigo_tipo_servico is 'service classification (tpServico) of an item with assignment of labour';
comment on column orvix_mat.item_entrada.rural_ind_aquisicao is 'indAquis of a rural production acquisition (R-2055); null = not a rural acquisition';
comment on column orvix_mat.item_entrada.rural_valor_contribuicao is 'social-security contribution withheld from the rural producer';

-- Processes that suspend part of an item's withholding: P = principal, A = additional
-- (R-2010), R = rural acquisition contributions (R-2055, with its GILRAT and SENAR parts).
create table orvix_mat.item_entrada_processo (
    id_item_entrada_processo    bigint primary key,
    sequencial_item_entrada     bigint not null references orvix_mat.item_entrada on delete cascade,
    tipo                        char(1) not null check (tipo in ('P', 'A', 'R')),
    valor                       numeric(15,2) not null default 0,
    valor_gilrat                numeric(15,2),
    valor_senar                 numeric(15,2),
    id_reinf_processo_suspensao bigint not null
);
create sequence orvix_mat.sq_item_entrada_processo;
comment on table orvix_mat.item_entrada_processo is 'Processo de suspensão do item de entrada';
comment on column orvix_mat.item_entrada_processo.valor is 'amount not withheld because of the process';

-- Taxes of a purchase invoice; the withheld ones carry the nature of income they were paid under.
create table orvix_mat.tributacao_entrada (
    id_tributacao_entrada      bigint primary key,
    sequencial_nota_entrada    bigint not null references orvix_mat.nota_entrada on delete cascade,
    codigo_tipo_imposto        integer not null references orvix_fis.tipo_imposto,
    base_calculo               numeric(15,2) not null default 0,
    aliquota                   numeric(7,4) not null default 0,
    imposto_creditado          numeric(15,2) not null default 0,
    codigo_natureza_rendimento integer references orvix_fis.natureza_rendimentos,
    constraint tributacao_entrada_uk unique (sequencial_nota_entrada, codigo_tipo_imposto)
);
create sequence orvix_mat.sq_tributacao_entrada;
comment on table orvix_mat.tributacao_entrada is 'Tributação da nota de entrada';
comment on column orvix_mat.tributacao_entrada.imposto_creditado is 'tax amount (withheld amount for withholding taxes)';

create table orvix_nfe.parametros (
    codigo_empresa      bigint primary key references orvix_fis.empresa,
    caminho_certificado varchar(500),
    senha_certificado   varchar(200),
    ambiente_nfe        smallint not null default 2 check (ambiente_nfe in (1, 2)),
    serie_nfe           varchar(3)
);
comment on table orvix_nfe.parametros is 'Parâmetros NF-e';
comment on column orvix_nfe.parametros.caminho_certificado is 'path of the company''s A1 certificate (PFX)';
