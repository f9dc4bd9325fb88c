-- Closing and reopening rows only where the Receita expects them. A month without facts of a
-- series sends nothing of that series: the R-4099 closing is accepted only when an R-4000
-- event was sent for the month, the R-2099 is due from those who send R-2010 to R-2060 that
-- month, and a reopening needs a closed month.
set client_encoding = 'UTF8';

create function pkg_reinf_apuracao.tipos_serie_2000()
returns text[]
language sql immutable return array['R2010', 'R2020', 'R2030', 'R2040', 'R2050', 'R2055', 'R2060'];

create function pkg_reinf_apuracao.tipos_serie_4000()
returns text[]
language sql immutable return array['R4010', 'R4020', 'R4040', 'R4080'];

-- Whether the assessment holds an event of those types, sent or to be sent, that no R-9000
-- excludes.
create function pkg_reinf_apuracao.possui_eventos(p_id_reinf_apuracao numeric, p_tipos text[])
returns boolean
language sql stable return exists (
    select 1 from orvix_fis.reinf_evento e
     where e.id_reinf_apuracao = p_id_reinf_apuracao
       and e.tipo_evento = any (p_tipos)
       and not exists (select 1 from orvix_fis.reinf_evento r where r.id_reinf_evento_referencia = e.id_reinf_evento));

-- The R-2000 movement of the month is closed at the Receita: more closings than reopenings
-- were accepted.
create function pkg_reinf_apuracao.serie_2000_fechada(p_id_reinf_apuracao numeric)
returns boolean
language sql stable return (
    select count(*) filter (where tipo_evento = 'R2099') > count(*) filter (where tipo_evento = 'R2098')
      from orvix_fis.reinf_evento
     where id_reinf_apuracao = p_id_reinf_apuracao and situacao_rfb = 'A'
       and tipo_evento in ('R2098', 'R2099'));

-- The R-2000 movement was closed and then reopened at the Receita, and is open now.
create function pkg_reinf_apuracao.serie_2000_reaberta(p_id_reinf_apuracao numeric)
returns boolean
language sql stable return (
    exists (select 1 from orvix_fis.reinf_evento
             where id_reinf_apuracao = p_id_reinf_apuracao and tipo_evento = 'R2098' and situacao_rfb = 'A')
    and not pkg_reinf_apuracao.serie_2000_fechada(p_id_reinf_apuracao));

-- One pending row of a closing or reopening type when the month needs it; an unsent one is
-- replaced (or removed when no longer needed).
drop function pkg_reinf_apuracao.gerar_evento_unico(numeric, text);
create function pkg_reinf_apuracao.gerar_evento_unico(p_id_reinf_apuracao numeric, p_tipo_evento text,
                                                      p_necessario boolean)
returns bigint
language plpgsql as $$
begin
    perform pkg_reinf_apuracao.excluir_nao_enviados(p_id_reinf_apuracao, p_tipo_evento);
    if p_necessario then
        return pkg_reinf_apuracao.novo_evento(p_id_reinf_apuracao, p_tipo_evento);
    end if;
    return null;
end $$;

-- R-2098 only for a month whose R-2000 movement is closed.
create or replace procedure pkg_reinf_apuracao.gerareventor2098(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.gerar_evento_unico(v_apuracao.id_reinf_apuracao, 'R2098',
                pkg_reinf_apuracao.serie_2000_fechada(v_apuracao.id_reinf_apuracao));
end $$;

-- R-2099 when the month has an R-2000 event, or when its R-2000 movement was reopened (the
-- closing then declares what is left, and replaces the totals of the earlier one).
create or replace procedure pkg_reinf_apuracao.gerareventor2099(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.gerar_evento_unico(v_apuracao.id_reinf_apuracao, 'R2099',
                pkg_reinf_apuracao.possui_eventos(v_apuracao.id_reinf_apuracao, pkg_reinf_apuracao.tipos_serie_2000())
                or pkg_reinf_apuracao.serie_2000_reaberta(v_apuracao.id_reinf_apuracao));
end $$;

-- R-4099 (closing, and the reopening of a closed month) when the month has an R-4000 event.
create or replace procedure pkg_reinf_apuracao.gerareventor4099(p_id_reinf_apuracao numeric)
language plpgsql as $$
declare
    v_apuracao orvix_fis.reinf_apuracao := pkg_reinf_apuracao.bloquear_apuracao(p_id_reinf_apuracao);
begin
    perform pkg_reinf_apuracao.gerar_evento_unico(v_apuracao.id_reinf_apuracao, 'R4099',
                pkg_reinf_apuracao.possui_eventos(v_apuracao.id_reinf_apuracao, pkg_reinf_apuracao.tipos_serie_4000()));
end $$;
