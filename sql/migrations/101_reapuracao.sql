-- Re-assessing R-4010/R-4020 keeps what the accountant typed on rows whose document is still
-- there. A row is matched to its document by the invoice and the nature of income the ERP gave
-- it (natureza_apurada), which stays when the user types another nature. What each
-- re-assessment kept, added and removed is written per assessment and type for the screens.
set client_encoding = 'UTF8';

alter table orvix_fis.reinf_4010 add column natureza_apurada integer;
alter table orvix_fis.reinf_4020 add column natureza_apurada integer;
update orvix_fis.reinf_4010 set natureza_apurada = codigo_natureza_rendimento;
update orvix_fis.reinf_4020 set natureza_apurada = codigo_natureza_rendimento;
comment on column orvix_fis.reinf_4010.natureza_apurada is
    'Natureza de rendimento do documento no ERP quando a linha foi apurada';
comment on column orvix_fis.reinf_4020.natureza_apurada is
    'Natureza de rendimento do documento no ERP quando a linha foi apurada';

create table orvix_fis.reinf_apuracao_resultado (
    id_reinf_apuracao bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    tipo_evento       varchar(6) not null,
    linhas_mantidas   integer not null default 0,
    linhas_incluidas  integer not null default 0,
    linhas_removidas  integer not null default 0,
    data_apuracao     timestamp not null default localtimestamp,
    constraint reinf_apuracao_resultado_pk primary key (id_reinf_apuracao, tipo_evento)
);
comment on table orvix_fis.reinf_apuracao_resultado is
    'Linhas mantidas, incluídas e removidas pela última apuração de cada tipo';
