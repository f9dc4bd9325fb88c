-- Which return of an event its totals (reinf_totalizador) were read from: the md5 of the
-- xml_retorno read, so an answer recorded again is not read twice and a new answer on the
-- same row replaces its totals.
set client_encoding = 'UTF8';

create table orvix_fis.reinf_totalizador_leitura (
    id_reinf_evento bigint primary key references orvix_fis.reinf_evento on delete cascade,
    md5_retorno     char(32) not null
);
comment on table orvix_fis.reinf_totalizador_leitura is 'Leitura dos totalizadores do retorno';
