-- Schema of the assessment package PKG_REINF_APURACAO; its routines are in
-- sql/routines/pkg_reinf_apuracao.sql.
set client_encoding = 'UTF8';

create schema pkg_reinf_apuracao;
comment on schema pkg_reinf_apuracao is 'Package PKG_REINF_APURACAO: EFD-Reinf assessment';
grant usage on schema pkg_reinf_apuracao to orvix_user;
