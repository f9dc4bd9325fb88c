-- Schemas of the host ERP and one schema per database package.
set client_encoding = 'UTF8';

create schema orvix;
create schema orvix_fis;
create schema orvix_mat;
create schema orvix_ven;
create schema orvix_nfe;
create schema orvix_fin;
create schema orvix_rh;
create schema orvix_pec;
create schema pkg_orvix;
create schema pkg_erro;
create schema pkg_inconsistencia_contabil;

comment on schema orvix is 'Host ERP services: session, utilities, permissions';
comment on schema orvix_fis is 'Fiscal: companies, natures of income, EFD-Reinf';
comment on schema orvix_mat is 'Materials: suppliers, purchase invoices';
comment on schema orvix_ven is 'Sales: persons and firms (entidade)';
comment on schema orvix_nfe is 'Electronic invoices: certificate parameters';
comment on schema orvix_fin is 'Finance: cities';
comment on schema orvix_rh is 'Human resources: employees';
comment on schema orvix_pec is 'Livestock: rural producers';

-- Everything the migrations create (as the superuser) is granted to the application role,
-- including objects of later migrations and new package schemas.
grant usage on schema orvix, orvix_fis, orvix_mat, orvix_ven, orvix_nfe, orvix_fin, orvix_rh,
    orvix_pec, pkg_orvix, pkg_erro, pkg_inconsistencia_contabil to orvix_user;
alter default privileges grant usage on schemas to orvix_user;
alter default privileges grant select, insert, update, delete on tables to orvix_user;
alter default privileges grant usage, select, update on sequences to orvix_user;
alter default privileges grant execute on functions to orvix_user;
alter default privileges grant usage on types to orvix_user;
