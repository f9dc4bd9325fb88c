-- The holder of an assessment named as the others need it: the ERP user (not the database
-- role every screen session takes with SET ROLE) and the workstation it works from.
alter table orvix_fis.reinf_apuracao_uso add column estacao text not null default '';
comment on column orvix_fis.reinf_apuracao_uso.usuario is 'usuário do ERP que opera a apuração';
comment on column orvix_fis.reinf_apuracao_uso.estacao is 'estação de trabalho (nome da máquina)';
