-- Typed rows (R-4040, R-4080) of an accepted event are withdrawn like the assessed ones: one
-- R-9000 for the event; once accepted, liberarr4040excluido/liberarr4080excluido detach the
-- rows, which get a new event at the next closing.
create procedure pkg_reinf_apuracao.gerareventoexclusaor4040(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R4040'); end $$;

create procedure pkg_reinf_apuracao.gerareventoexclusaor4080(p_id_reinf_apuracao numeric, p_id_reinf_evento numeric)
language plpgsql as $$ begin perform pkg_reinf_apuracao.gerar_exclusao(p_id_reinf_apuracao, p_id_reinf_evento, 'R4080'); end $$;
