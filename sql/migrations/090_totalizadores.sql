-- Totals returned by the Receita (R-9001, R-9005, R-9011, R-9015) and the official tables that
-- turn natures of income and contributions into Códigos de Receita (sql/refdata/README.md).
set client_encoding = 'UTF8';

create table orvix_fis.reinf_natureza_rendimento_cr (
    evento                varchar(6) not null,
    codigo_natureza       integer not null,
    tributacao_exterior   char(1) not null default '',
    tributo               varchar(10) not null,
    classtrib_85          char(1) not null default '',
    codigo_receita        char(6),
    periodo_apuracao      varchar(9),
    constraint reinf_natureza_rendimento_cr_pk
        primary key (evento, codigo_natureza, tributacao_exterior, tributo, classtrib_85),
    constraint reinf_natureza_rendimento_cr_periodo_ck check (periodo_apuracao in
        ('mensal', 'quinzenal', 'decendial', 'semanal', 'diario')),
    constraint reinf_natureza_rendimento_cr_ck check ((codigo_receita is null) = (periodo_apuracao is null))
);
create index reinf_natureza_rendimento_cr_ix on orvix_fis.reinf_natureza_rendimento_cr (codigo_receita);

create table orvix_fis.reinf_codigo_receita_contribuicao (
    evento         varchar(6) not null,
    codigo_receita char(6) not null,
    grupo          varchar(20) not null,
    condicao       text,
    aliquota       numeric(5, 2),
    constraint reinf_codigo_receita_contribuicao_pk primary key (evento, codigo_receita)
);

create temp table csv_natureza_cr (evento text, natureza text, exterior text, tributo text, classtrib_85 text,
    codigo_receita text, periodo text) on commit drop;
\copy csv_natureza_cr from 'refdata/natureza_rendimentos_cr.csv' with (format csv, header true)
insert into orvix_fis.reinf_natureza_rendimento_cr (evento, codigo_natureza, tributacao_exterior, tributo,
    classtrib_85, codigo_receita, periodo_apuracao)
select evento, natureza::integer, coalesce(exterior, ''), tributo, coalesce(classtrib_85, ''),
       nullif(codigo_receita, ''), nullif(periodo, '')
  from csv_natureza_cr;

create temp table csv_cr_contribuicao (evento text, grupo text, codigo_receita text, condicao text,
    aliquota text) on commit drop;
\copy csv_cr_contribuicao from 'refdata/codigo_receita_contribuicao.csv' with (format csv, header true)
insert into orvix_fis.reinf_codigo_receita_contribuicao (codigo_receita, evento, grupo, condicao, aliquota)
select codigo_receita, evento, grupo, nullif(condicao, ''), nullif(aliquota, '')::numeric from csv_cr_contribuicao;

-- One row per total line of a return: per establishment, CR and (R-4000 series) nature and
-- period. The closing's consolidated rows (R-9011, R-9015) point at the closing event.
create table orvix_fis.reinf_totalizador (
    id_reinf_totalizador     bigint primary key,
    id_reinf_apuracao        bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    id_reinf_evento          bigint not null references orvix_fis.reinf_evento on delete cascade,
    tipo_retorno             varchar(6) not null,
    numero_recibo            varchar(60),
    tipo_inscricao_estab     smallint,
    numero_inscricao_estab   varchar(14),
    inscricao_contraparte    varchar(14), -- provider (RTom), taker (RPrest), beneficiary (R-9005)
    codigo_receita           char(6) not null,
    codigo_natureza          integer,
    periodo_apuracao         varchar(9) not null default 'mensal',
    periodo_numero           smallint, -- day, week, ten days or fortnight of the month
    valor_base               numeric(14, 2),
    valor_base_suspensa      numeric(14, 2),
    valor_tributo_informado  numeric(14, 2) not null default 0,
    valor_tributo_calculado  numeric(14, 2),
    valor_suspenso_informado numeric(14, 2),
    valor_suspenso_calculado numeric(14, 2),
    valor_dctf               numeric(14, 2),
    valor_suspenso_dctf      numeric(14, 2),
    constraint reinf_totalizador_tipo_ck check (tipo_retorno in ('R-9001', 'R-9005', 'R-9011', 'R-9015')),
    constraint reinf_totalizador_periodo_ck check (periodo_apuracao in
        ('mensal', 'quinzenal', 'decendial', 'semanal', 'diario'))
);
create sequence orvix_fis.sq_reinf_totalizador;
create index reinf_totalizador_apuracao_ix on orvix_fis.reinf_totalizador (id_reinf_apuracao, codigo_receita);
create index reinf_totalizador_evento_ix on orvix_fis.reinf_totalizador (id_reinf_evento);
