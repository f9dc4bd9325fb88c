-- Host services the module calls: utilities, session state, session table, NLS settings.
set client_encoding = 'UTF8';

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
