-- Host services of schema orvix: utilities and NLS settings. orvix.id_sessao stays in
-- 002_host_services.sql: the session tables take it as a column default.
-- Current definition of every routine; scripts/db.sh applies it after the migrations on each
-- build of the templates. Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- Digits only (CNPJ, CPF, telephones). Like the Oracle original, a text without digits
-- gives NULL (Oracle stores empty text as NULL).
create or replace function orvix.so_numero(p_texto text) returns text
language sql immutable parallel safe
return nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '');

-- CNPJ in display form 00.000.000/0000-00; shorter numbers lost their leading zeros and are
-- padded, anything longer than 14 digits is returned as given.
create or replace function orvix.formata_cnpj(p_cnpj text) returns text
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

-- Session language, date and number formats. Day-month-year reading of ambiguous dates,
-- ISO output, '.' as decimal separator in number-to-text conversions.
create or replace procedure orvix.set_nls_parameters()
language plpgsql as $$
begin
    perform set_config('datestyle', 'ISO, DMY', false);
    perform set_config('intervalstyle', 'postgres', false);
    perform set_config('lc_numeric', 'C', false);
    perform set_config('lc_monetary', 'C', false);
    perform set_config('extra_float_digits', '1', false);
end $$;
