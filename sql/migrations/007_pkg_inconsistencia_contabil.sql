-- PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies found when the host's on-line
-- accounting of a document fails (its errors carry the marker CTB_ONLINE). The recorded list is
-- private to the session, as Oracle's temporary table was.
set client_encoding = 'UTF8';

create table orvix_fis.inconsistencia_contabilizacao_dados (
    sid            text not null default orvix.id_sessao(),
    codigo_empresa bigint,
    data           date,
    chave          varchar(60),
    especie        varchar(20),
    documento      varchar(60),
    descricao_erro text not null
);
create index inconsistencia_contabilizacao_sid_ix on orvix_fis.inconsistencia_contabilizacao_dados (sid);
revoke all on orvix_fis.inconsistencia_contabilizacao_dados from orvix_user;

create view orvix_fis.inconsistencia_contabilizacao as
select codigo_empresa, data, chave, especie, documento, descricao_erro
  from orvix_fis.inconsistencia_contabilizacao_dados
 where sid = orvix.id_sessao()
with cascaded check option;
comment on view orvix_fis.inconsistencia_contabilizacao is 'Inconsistências contábeis da sessão';

