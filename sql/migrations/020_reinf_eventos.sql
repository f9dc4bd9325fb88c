-- What the event builders read beyond the first schema: the company's legal nature and the data
-- of payments abroad. The identification every event carries is the view
-- orvix_fis.v_reinf_identificacao_evento (sql/routines/views.sql).
set client_encoding = 'UTF8';

-- IBGE legal nature, digits only ("1015"). The public bodies of the federal direct
-- administration (1015, 1040, 1074, 1163, 1341) declare their full CNPJ instead of its root.
alter table orvix_fis.empresa
    add column natureza_juridica varchar(4) check (natureza_juridica ~ '^[0-9]{4}$');
comment on column orvix_fis.empresa.natureza_juridica is
    'legal nature (IBGE, 4 digits); public bodies declare the full CNPJ';

-- Payments to a supplier resident abroad (infoPgtoExt of R-4010/R-4020).
alter table orvix_mat.fornecedor
    add column relacao_fonte_pagadora smallint not null default 900
        check (relacao_fonte_pagadora in (500, 510, 520, 530, 540, 550, 560, 570, 900)),
    add column forma_tributacao_exterior varchar(2) not null default '10'
        check (forma_tributacao_exterior in ('10', '11', '12', '13', '30', '40', '41', '42', '43',
                                             '44', '50'));
comment on column orvix_mat.fornecedor.relacao_fonte_pagadora is
    'relation between the paying company and a supplier abroad (relFontPg): 900 = none';
comment on column orvix_mat.fornecedor.forma_tributacao_exterior is
    'form of taxation of payments abroad (frmTribut): 10 = withholding at the standard rate';

alter table orvix_fis.pais
    add column exige_nif char(1) not null default 'S' check (exige_nif in ('S', 'N'));
comment on column orvix_fis.pais.exige_nif is
    'N = the country issues no tax identification number (indNIF 3)';
