-- The five-digit tail of the event Ids handed out for each contributor and second: an Id is
-- unique per contributor however many processes sign at once and at whatever pace.
set client_encoding = 'UTF8';

create table orvix_fis.reinf_id_evento (
    tp_insc  smallint not null,
    nr_insc  varchar(14) not null,
    segundo  char(14) not null, -- AAAAMMDDHHMMSS of the Id
    ultimo   integer not null,
    constraint reinf_id_evento_pk primary key (tp_insc, nr_insc, segundo),
    constraint reinf_id_evento_ultimo_ck check (ultimo between 1 and 99999)
);
