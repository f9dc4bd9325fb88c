-- PKG_ORVIX: the host's session state (company, permission flags of the screen).
-- Current definition of every routine; scripts/db.sh applies it after the migrations on each
-- build of the templates. Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- Package state of PKG_ORVIX lives in session settings (survive commits, private to the session).
create or replace function pkg_orvix.ler_numero(p_nome text) returns numeric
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

create or replace procedure pkg_orvix.gravar_numero(p_nome text, p_valor numeric)
language sql as $$
    select set_config(p_nome, coalesce(p_valor::text, ''), false);
$$;

create or replace function pkg_orvix.get_empresa() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.empresa');

create or replace procedure pkg_orvix.set_empresa(p_empresa numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.empresa', p_empresa); $$;

-- Callers that bind the company as a floating-point number find this overload.
create or replace procedure pkg_orvix.set_empresa(p_empresa double precision)
language sql as $$ call pkg_orvix.gravar_numero('orvix.empresa', p_empresa::numeric); $$;

-- Permission flags of the screen being opened: 1 = refused, anything else or NULL = allowed.
create or replace function pkg_orvix.get_no_insert() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.no_insert');

create or replace function pkg_orvix.get_no_update() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.no_update');

create or replace function pkg_orvix.get_no_delete() returns numeric
language sql stable return pkg_orvix.ler_numero('orvix.no_delete');

create or replace procedure pkg_orvix.set_no_insert(p_valor numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.no_insert', p_valor); $$;

create or replace procedure pkg_orvix.set_no_update(p_valor numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.no_update', p_valor); $$;

create or replace procedure pkg_orvix.set_no_delete(p_valor numeric)
language sql as $$ call pkg_orvix.gravar_numero('orvix.no_delete', p_valor); $$;
