-- Host services the module calls: utilities, session state, session table, NLS settings.
set client_encoding = 'UTF8';

-- Digits only (CNPJ, CPF, telephones). Like the Oracle original, a text without digits
-- gives NULL (Oracle stores empty text as NULL).
create function orvix.so_numero(p_texto text) returns text
language sql immutable parallel safe
return nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '');

-- CNPJ in display form 00.000.000/0000-00; shorter numbers lost their leading zeros and are
-- padded, anything longer than 14 digits is returned as given.
create function orvix.formata_cnpj(p_cnpj text) returns text
language plpgsql immutable parallel safe as $$
declare
    v text := orvix.so_numero(p_cnpj);
begin
    if v is null then
        return null;
    end if;
    if length(v) > 14 then
        return p_cnpj;
    end if;
    v := lpad(v, 14, '0');
    return substr(v, 1, 2) || '.' || substr(v, 3, 3) || '.' || substr(v, 6, 3) || '/' ||
           substr(v, 9, 4) || '-' || substr(v, 13, 2);
end $$;

-- Package state of PKG_ORVIX lives in session settings (survive commits, private to the session).
create function pkg_orvix.ler_numero(p_nome text) returns numeric
language plpgsql stable as $$
declare
    v text := current_setting(p_nome, true);
begin
    if v is null or btrim(v) = '' then
        return null;
    end if;
    return v::numeric;
exception when invalid_text_representation then
    return null;
end $$;

create procedure pkg_orvix.gravar_numero(p_nome text, p_valor numeric)
language sql as $$
    select set_config(p_nome, coalesce(p_valor::text, ''), false);
$$;

create function pkg_orvix.get_empresa() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.empresa');

create procedure pkg_orvix.set_empresa(p_empresa numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.empresa', p_empresa); $$;

-- Callers that bind the company as a floating-point number find this overload.
create procedure pkg_orvix.set_empresa(p_empresa double precision)
language sql as $$ call pkg_orvix.gravar_numero('orvix.empresa', p_empresa::numeric); $$;

-- Permission flags of the screen being opened: 1 = refused, anything else or NULL = allowed.
create function pkg_orvix.get_no_insert() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.no_insert');
create function pkg_orvix.get_no_update() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.no_update');
create function pkg_orvix.get_no_delete() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.no_delete');

create procedure pkg_orvix.set_no_insert(p_valor numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.no_insert', p_valor); $$;
create procedure pkg_orvix.set_no_update(p_valor numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.no_update', p_valor); $$;
create procedure pkg_orvix.set_no_delete(p_valor numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.no_delete', p_valor); $$;

-- Session language, date and number formats. Day-month-year reading of ambiguous dates,
-- ISO output, '.' as decimal separator in number-to-text conversions.
create procedure orvix.set_nls_parameters()
language plpgsql as $$
begin
    perform set_config('datestyle', 'ISO, DMY', false);
    perform set_config('intervalstyle', 'postgres', false);
    perform set_config('lc_numeric', 'C', false);
    perform set_config('lc_monetary', 'C', false);
    perform set_config('extra_float_digits', '1', false);
end $$;

-- Session table. Oracle's global temporary table becomes a shared table whose rows carry the
-- owning session, seen only through a view that filters on it. The session id joins the
-- backend pid with the backend start time, so a later backend reusing the pid sees nothing.
-- Runs as its owner so that the session's own backend start stays readable after SET ROLE to a
-- role that does not own the session (pg_stat_activity hides it then).
create function orvix.id_sessao() returns text
language sql stable parallel restricted security definer set search_path = pg_catalog
return (select pg_backend_pid()::text || ':' || coalesce(extract(epoch from a.backend_start)::text, '')
          from pg_stat_activity a
         where a.pid = pg_backend_pid());

create table orvix.orvix_session_dados (
    sid      text not null default orvix.id_sessao(),
    name     varchar(200) not null,
    c_value  text,
    n_value  numeric
);
create index orvix_session_dados_sid_ix on orvix.orvix_session_dados (sid, name);
comment on table orvix.orvix_session_dados is 'Rows of orvix.orvix_session of every session; use the view';

create view orvix.orvix_session as
select name, c_value, n_value
  from orvix.orvix_session_dados
 where sid = orvix.id_sessao()
with cascaded check option;
comment on view orvix.orvix_session is 'Session rows (name, c_value, n_value) of the current session only';

-- Inserts through the view get the session id from the column default; the check option
-- refuses rows that would belong to another session.
revoke all on orvix.orvix_session_dados from orvix_user;
