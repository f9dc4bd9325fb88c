-- Host services: digit and CNPJ helpers, session company and permission flags, NLS settings,
-- the session-private orvix_session, companies allowed to the user.
set client_encoding = 'UTF8';

do $$
declare
    c record;
begin
    for c in select * from (values
            ('11.222.333/0001-81', '11222333000181'),
            ('123.456.789-09', '12345678909'),
            ('(19) 3234-5678', '1932345678'),
            (' 00 12 ', '0012'),
            ('abc', null),
            ('', null),
            (null, null)) as t(entrada, esperado)
    loop
        if orvix.so_numero(c.entrada) is distinct from c.esperado then
            raise exception 'so_numero(%) = %, expected %', c.entrada, orvix.so_numero(c.entrada), c.esperado;
        end if;
    end loop;

    for c in select * from (values
            ('11222333000181', '11.222.333/0001-81'),
            ('11.222.333/0001-81', '11.222.333/0001-81'),
            ('1222333000181', '01.222.333/0001-81'),
            ('123456789012345', '123456789012345'),
            ('sem digitos', null),
            (null, null)) as t(entrada, esperado)
    loop
        if orvix.formata_cnpj(c.entrada) is distinct from c.esperado then
            raise exception 'formata_cnpj(%) = %, expected %', c.entrada, orvix.formata_cnpj(c.entrada), c.esperado;
        end if;
    end loop;
end $$;

-- A fresh session has no company and no refusals.
do $$
begin
    if pkg_orvix.get_empresa() is not null or pkg_orvix.get_no_insert() is not null
       or pkg_orvix.get_no_update() is not null or pkg_orvix.get_no_delete() is not null then
        raise exception 'a fresh session must have no company and no permission flags';
    end if;
end $$;

call pkg_orvix.set_empresa(7);
begin;
call pkg_orvix.set_no_insert(null);
commit;
do $$
begin
    if pkg_orvix.get_empresa() is distinct from 7 then
        raise exception 'set_empresa(7) then get_empresa() = %', pkg_orvix.get_empresa();
    end if;
end $$;

-- The floating-point overload (how the module binds the company) and a NULL company.
call pkg_orvix.set_empresa(3::double precision);
do $$ begin
    if pkg_orvix.get_empresa() is distinct from 3 then raise exception 'float company not kept'; end if;
end $$;
call pkg_orvix.set_empresa(null::numeric);
do $$ begin
    if pkg_orvix.get_empresa() is not null then raise exception 'NULL company not kept'; end if;
end $$;

call pkg_orvix.set_no_insert(1);
call pkg_orvix.set_no_update(0);
do $$ begin perform set_config('orvix.no_delete', 'lixo', false); end $$;
do $$ begin
    if pkg_orvix.get_no_insert() is distinct from 1 or pkg_orvix.get_no_update() is distinct from 0
       or pkg_orvix.get_no_delete() is not null then
        raise exception 'permission flags: % % %', pkg_orvix.get_no_insert(), pkg_orvix.get_no_update(),
            pkg_orvix.get_no_delete();
    end if;
end $$;

-- Day-month-year reading of dates, decimal point in conversions.
call orvix.set_nls_parameters();
do $$ begin
    if '01/12/2099'::date <> date '2099-12-01' then raise exception 'DMY dates not set'; end if;
    if to_char(1234.5, 'FM9990D00') <> '1234.50' then raise exception 'decimal separator is not a point'; end if;
end $$;

-- Rows written before switching to the application role stay visible after the switch.
insert into orvix.orvix_session (name, c_value, n_value) values ('ANTES', 'x', 0);
set role orvix_user;
do $$ begin
    if not exists (select 1 from orvix.orvix_session where name = 'ANTES') then
        raise exception 'SET ROLE hides the session''s own rows';
    end if;
end $$;
delete from orvix.orvix_session where name = 'ANTES';

-- Session rows through the application role.
insert into orvix.orvix_session (name, c_value, n_value) values
    ('*BDE*LANGUAGE', '3', 2), ('*BDE*USER NAME', 'ana', 1), ('OUTRO', 'x', 3);
do $$
declare
    nomes text;
begin
    select string_agg(name, ',' order by n_value) into nomes from orvix.orvix_session where name like '*BDE*%';
    if nomes is distinct from '*BDE*USER NAME,*BDE*LANGUAGE' then
        raise exception 'session rows read back as %', nomes;
    end if;
end $$;
delete from orvix.orvix_session where name like '*BDE*%';
do $$
declare
    v_erro text;
begin
    if (select string_agg(name, ',') from orvix.orvix_session) is distinct from 'OUTRO' then
        raise exception 'delete of *BDE* rows removed the wrong rows';
    end if;
    begin
        perform count(*) from orvix.orvix_session_dados;
        raise exception 'the application role reads every session''s rows';
    exception when insufficient_privilege then
        null;
    end;
end $$;
reset role;

-- Two sessions at the same time: a second session (another psql process) sees none of this
-- session's rows, and this session none of its rows.
create table sessao_b (visiveis bigint);
insert into orvix.orvix_session (name, c_value, n_value) values ('DE_A', 'a', 1);
\! psql -X -q -v ON_ERROR_STOP=1 -c "insert into orvix.orvix_session (name, c_value, n_value) values ('DE_B', 'b', 1)" -c "insert into sessao_b select count(*) from orvix.orvix_session where name = 'DE_A'"
do $$ begin
    if (select array_agg(visiveis) from sessao_b) is distinct from array[0::bigint] then
        raise exception 'second session saw this session''s rows (or did not run): %', (select array_agg(visiveis) from sessao_b);
    end if;
    if exists (select 1 from orvix.orvix_session where name = 'DE_B') then
        raise exception 'this session sees the second session''s row';
    end if;
    if not exists (select 1 from orvix.orvix_session_dados where name = 'DE_B') then
        raise exception 'the second session''s row was not stored';
    end if;
end $$;

-- A new session sees none of the rows another session left behind, and its own rows only.
\connect
do $$
begin
    if (select count(*) from orvix.orvix_session_dados) = 0 then
        raise exception 'the previous session''s row should still be stored';
    end if;
    if exists (select 1 from orvix.orvix_session) then
        raise exception 'a new session sees rows of another session';
    end if;
    if pkg_orvix.get_empresa() is not null then
        raise exception 'the company leaked into a new session';
    end if;
end $$;
insert into orvix.orvix_session (name, c_value, n_value) values ('*BDE*X*BDE*', 'y', 1);
do $$ begin
    if (select count(*) from orvix.orvix_session) <> 1 then raise exception 'own row not visible'; end if;
end $$;

-- Allowed companies: every active company, unless the user has a list of its own.
do $$ begin
    if (select count(*) from orvix.empresas_permitidas) <> (select count(*) from orvix_fis.empresa where ativa = 1) then
        raise exception 'a user without restrictions must see every active company';
    end if;
end $$;
insert into orvix.usuario_empresa (usuario, codigo_empresa) values (session_user, 3);
do $$ begin
    if (select array_agg(codigo_empresa) from orvix.empresas_permitidas) is distinct from array[3::bigint] then
        raise exception 'restricted user sees %', (select array_agg(codigo_empresa) from orvix.empresas_permitidas);
    end if;
end $$;
