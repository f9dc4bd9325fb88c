-- Views that read routines of the other files; applied after them (files go in name order).
-- Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- ideEvento and ideContri of every event: one row per event, with its assessment's period,
-- the layout version of that period and the assessment company's inscription. `contribuinte`
-- is the number the Receita knows the contributor by: the CNPJ root, or the full CNPJ of a
-- public body.
create or replace view orvix_fis.v_reinf_identificacao_evento as
select e.id_reinf_evento, e.id_reinf_apuracao, e.tipo_evento, e.situacao_rfb,
       a.codigo_empresa as codigo_empresa_contribuinte, a.data_inicial,
       to_char(a.data_inicial, 'yyyy-mm') as per_apur,
       pkg_reinf_apuracao.buscaversaoreinf(a.data_inicial) as ver_proc,
       orvix.so_numero(em.cgc) as nr_insc,
       em.natureza_juridica as nat_jur,
       case when em.natureza_juridica in ('1015', '1040', '1074', '1163', '1341')
            then orvix.so_numero(em.cgc)
            else substr(orvix.so_numero(em.cgc), 1, 8) end as contribuinte
  from orvix_fis.reinf_evento e
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa;
comment on view orvix_fis.v_reinf_identificacao_evento is 'Identificação do evento da EFD-Reinf';
