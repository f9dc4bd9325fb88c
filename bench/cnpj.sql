-- CNPJ with valid check digits from its root and branch number (the head office, 0001, when
-- none is given), for the benches' made-up companies and suppliers. Included by psql's \ir.
create function pg_temp.cnpj(raiz bigint, filial int default 1) returns text language plpgsql as $$
declare
    b text := lpad(raiz::text, 8, '0') || lpad(filial::text, 4, '0');
    w1 int[] := '{5,4,3,2,9,8,7,6,5,4,3,2}';
    w2 int[] := '{6,5,4,3,2,9,8,7,6,5,4,3,2}';
    s int := 0;
begin
    for i in 1..12 loop s := s + substr(b, i, 1)::int * w1[i]; end loop;
    b := b || case when s % 11 < 2 then 0 else 11 - s % 11 end;
    s := 0;
    for i in 1..13 loop s := s + substr(b, i, 1)::int * w2[i]; end loop;
    return b || case when s % 11 < 2 then 0 else 11 - s % 11 end;
end $$;
