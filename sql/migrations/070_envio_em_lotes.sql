-- Batch mode: the pending events of one type travel in batches of up to 50 (layout 2.x), all
-- batches of a step leave before the first consultation. Off by default: one event per batch.
set client_encoding = 'UTF8';

insert into orvix_fis.reinf_configuracao (chave, valor, descricao) values
    ('eventos_por_lote', '1', 'Events of one type per batch (layout 2.x, 1 to 50); 1 sends one event per batch'),
    ('consultas_por_lote', '30', 'Consultations of a batch still in processing before the send leaves it for a later consultation')
on conflict (chave) do nothing;

-- The rows of a batch are read back by batch when its answer arrives.
create index reinf_evento_lote_ix on orvix_fis.reinf_evento (id_reinf_lote);
