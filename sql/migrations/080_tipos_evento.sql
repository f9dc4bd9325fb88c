-- One row of facts per stored event type: its series, its step and place in a send, and
-- whether it closes or reopens its series. The same rows are the C++ table of
-- reinf/U_TiposEvento.cpp; the engine test TiposEvento compares them.
set client_encoding = 'UTF8';

create table orvix_fis.reinf_tipo_evento (
    tipo_evento varchar(5) primary key,
    serie       varchar(5) check (serie in ('R2000', 'R4000')),
    etapa_envio varchar(12) check (etapa_envio in ('contribuinte', 'processos', 'periodicos',
                                                   'fechamentos', 'exclusoes')),
    ordem_envio smallint unique,
    fechamento  boolean not null,
    reabertura  boolean not null,
    check ((etapa_envio is null) = (ordem_envio is null))
);
comment on table orvix_fis.reinf_tipo_evento is 'Tipo de evento Reinf: série, etapa e ordem de envio, fechamento';

-- R-2020 is admitted by reinf_evento's check but made by no builder: no step of a send.
insert into orvix_fis.reinf_tipo_evento (tipo_evento, serie, etapa_envio, ordem_envio, fechamento, reabertura) values
    ('R1000', null, 'contribuinte', 1, false, false),
    ('R1070', null, 'processos', 2, false, false),
    ('R2010', 'R2000', 'periodicos', 3, false, false),
    ('R2050', 'R2000', 'periodicos', 4, false, false),
    ('R2055', 'R2000', 'periodicos', 5, false, false),
    ('R2060', 'R2000', 'periodicos', 6, false, false),
    ('R4010', 'R4000', 'periodicos', 7, false, false),
    ('R4020', 'R4000', 'periodicos', 8, false, false),
    ('R4040', 'R4000', 'periodicos', 9, false, false),
    ('R4080', 'R4000', 'periodicos', 10, false, false),
    ('R2099', 'R2000', 'fechamentos', 11, true, false),
    ('R4099', 'R4000', 'fechamentos', 12, true, true),
    ('R9000', null, 'exclusoes', 13, false, false),
    ('R2020', 'R2000', null, null, false, false),
    ('R2098', 'R2000', null, null, false, true);
