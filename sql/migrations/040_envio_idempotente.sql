-- Sending that survives a lost answer, one workstation per assessment, and the settings the
-- transmitter checks before signing.
set client_encoding = 'UTF8';

-- Every batch exactly as it was posted, committed before it leaves: a batch whose answer was
-- lost is posted again byte for byte, and the Receita answers its events with the original
-- receipts.
create sequence orvix_fis.sq_reinf_lote;
create table orvix_fis.reinf_lote (
    id_reinf_lote     bigint primary key default nextval('orvix_fis.sq_reinf_lote'),
    id_reinf_apuracao bigint not null references orvix_fis.reinf_apuracao on delete cascade,
    xml_lote          text not null,
    numero_protocolo  varchar(60),
    data_envio        timestamp(0) not null default localtimestamp
);
create index reinf_lote_apuracao_ix on orvix_fis.reinf_lote (id_reinf_apuracao);
comment on table orvix_fis.reinf_lote is 'Lote enviado à Receita, como foi enviado';

alter table orvix_fis.reinf_evento
    add column id_reinf_lote          bigint references orvix_fis.reinf_lote on delete set null,
    add column id_evento_envio        varchar(40),
    add column possivelmente_recebido boolean not null default false;
comment on column orvix_fis.reinf_evento.id_reinf_lote is 'último lote que levou o evento';
comment on column orvix_fis.reinf_evento.id_evento_envio is 'Id do evento assinado nesse lote';
comment on column orvix_fis.reinf_evento.possivelmente_recebido is
    'o lote saiu e nenhuma resposta o decidiu: só pode ser reenviado idêntico';

-- Who holds an assessment. The hold itself is a session advisory lock (it ends with the
-- holder's session, whatever way it ends); this row only names the holder for the others.
create table orvix_fis.reinf_apuracao_uso (
    id_reinf_apuracao bigint primary key references orvix_fis.reinf_apuracao on delete cascade,
    usuario           text not null,
    desde             timestamp(0) not null,
    pid               integer not null
);
comment on table orvix_fis.reinf_apuracao_uso is 'Estação que opera a apuração';

insert into orvix_fis.reinf_configuracao (chave, valor, descricao) values
    ('procurador_cnpj', '', 'CNPJs (comma-separated) whose certificates may sign for any contributor, as authorised proxies'),
    ('limite_resposta_bytes', '4194304', 'Largest answer of the Receita read, in bytes')
on conflict (chave) do nothing;
