-- The validity each R-1070 declared for its process, kept on its link rows: a later change of
-- the process's validity (or of its end) is then declared as an alteration with the new
-- validity, naming the one the Receita holds. Rows that exist already get the process's
-- validity as it stands, the best record there is of what they declared.
alter table orvix_fis.reinf_apuracao_processo
    add column inicio_validade date,
    add column fim_validade date;

update orvix_fis.reinf_apuracao_processo rap
   set inicio_validade = p.inicio_validade, fim_validade = p.fim_validade
  from orvix_fis.reinf_processo_suspensao s
  join orvix_fis.reinf_processo p on p.id_reinf_processo = s.id_reinf_processo
 where s.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao;
