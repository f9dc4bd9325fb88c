-- What an acceptance obliges (an R-1000's authorised validity, an R-9000's release, a closing's
-- or reopening's move of the assessment) is recorded pending by the very statement that marks
-- the row accepted, and cleared only by the transaction that fulfils it: a process stopped in
-- between leaves it to the next send or consultation, which fulfils it exactly once. A duty
-- that failed keeps its cause for the user.
alter table orvix_fis.reinf_evento
    add column dever_aceite_pendente boolean not null default false,
    add column falha_dever_aceite text;

create index reinf_evento_dever_aceite_pendente
    on orvix_fis.reinf_evento (id_reinf_apuracao) where dever_aceite_pendente;

-- A stored batch posted again and again without any answer is split (docs/engine.md, "Batch
-- mode"): each post that got no answer is counted on it.
alter table orvix_fis.reinf_lote
    add column envios_sem_resposta integer not null default 0;
