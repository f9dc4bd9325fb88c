-- A process, or one of its suspensions, withdrawn in the ERP is marked instead of deleted: its
-- R-1070 link rows keep what was declared, and the Receita must be told. A withdrawn process
-- that the Receita holds is excluded (R-1070 exclusao, link rows of operation 'E'); a withdrawn
-- suspension leaves the process's list with the next alteration.
alter table orvix_fis.reinf_processo
    add column excluido boolean not null default false;
alter table orvix_fis.reinf_processo_suspensao
    add column excluida boolean not null default false;

alter table orvix_fis.reinf_apuracao_processo
    drop constraint reinf_apuracao_processo_tipo_operacao_check,
    add constraint reinf_apuracao_processo_tipo_operacao_check
        check (tipo_operacao in ('I', 'A', 'E'));

comment on column orvix_fis.reinf_processo.excluido is
    'withdrawn: excluded at the Receita by the next closing (R-1070 exclusao)';
comment on column orvix_fis.reinf_processo_suspensao.excluida is
    'withdrawn: left out of the process''s next R-1070 alteration';
