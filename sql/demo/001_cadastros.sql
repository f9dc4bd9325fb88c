-- Demo data set: a group of companies, their persons and suppliers, employees, rural producers,
-- materials, invoice categories, processes, NF-e parameters and the module settings.
-- psql variables: cert_path (PFX of the head company, made by scripts/make-test-certs.sh) and
-- cert_password (its password).
set client_encoding = 'UTF8';

insert into orvix_fin.cidade (id_cidade, nome, uf, codigo_municipio_ibge) values
    (1, 'Campinas', 'SP', 3509502),
    (2, 'Ribeirão Preto', 'SP', 3543402),
    (3, 'Uberaba', 'MG', 3170107),
    (4, 'São Paulo', 'SP', 3550308),
    (5, 'Porto Alegre', 'RS', 4314902),
    (6, 'Brasília', 'DF', 5300108);

-- Head company and its own branch share the CNPJ root 11.222.333; company 3 is an associated
-- company with its own root.
insert into orvix_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, uf,
                               id_cidade, endereco, telefone, email) values
    (1, 'ORVIX DEMO INDUSTRIA LTDA', 'ORVIX DEMO', '11.222.333/0001-81', '244.123.456.110', 'SP', 1,
        'Rodovia Anhanguera, km 98, Distrito Industrial', '1932345678', 'fiscal@orvixdemo.com.br'),
    (2, 'ORVIX DEMO INDUSTRIA LTDA - FILIAL RIBEIRAO PRETO', 'ORVIX DEMO RP', '11.222.333/0002-62',
        '582.765.432.119', 'SP', 2, 'Avenida Presidente Vargas, 2500', '1636251234', 'filialrp@orvixdemo.com.br'),
    (3, 'EMPRESA ASSOCIADA DEMO LTDA', 'ASSOCIADA DEMO', '44.555.666/0001-81', '0012345670088', 'MG', 3,
        'Avenida Leopoldino de Oliveira, 1200', '3433121234', 'contato@associadademo.com.br');

insert into orvix_fis.filial (id_filial, codigo_empresa, codigo_empresa_filial, codigo_filial, coligada) values
    (1, 1, 2, 2, 0),
    (2, 1, 3, 1, 1);

-- Persons and firms keep their CPF/CNPJ as digits (the screens find a producer's name by number);
-- suppliers and companies keep the number as typed, and everybody reads it through so_numero.
insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, uf,
                                id_cidade, id_pais, telefone, email, nif, ativa) values
    -- persons
    (1, 1001, 'F', 'ANA BEATRIZ COSTA', null, '52998224725', 'SP', 1, 105, '19987654321', 'ana.costa@orvixdemo.com.br', null, 1),
    (2, 1002, 'F', 'ROBERTO ALVES FERREIRA', null, '45612378955', 'SP', 1, 105, '19981112233', 'roberto.ferreira@orvixdemo.com.br', null, 1),
    (3, 1003, 'F', 'PEDRO HENRIQUE MARTINS', null, '74185296355', 'SP', 2, 105, null, null, null, 0),
    (4, 1004, 'F', 'JOAO DA SILVA', null, '12345678909', 'SP', 1, 105, '19991234567', 'joao.silva@email.com.br', null, 1),
    (5, 1005, 'F', 'MARIA OLIVEIRA SOUZA', null, '98765432100', 'SP', 4, 105, '11998765432', 'maria.souza@email.com.br', null, 1),
    (6, 1006, 'F', 'CARLOS PEREIRA LIMA', 'FAZENDA SAO JOSE', '11144477735', 'MG', 3, 105, '34991239876', null, null, 1),
    (7, 1007, 'F', 'JOSE ROBERTO CAMPOS', 'SITIO BOA ESPERANCA', '32165498791', 'SP', 2, 105, '16997651234', null, null, 1),
    -- firms
    (11, 2001, 'J', 'LIMPEZA TOTAL SERVICOS LTDA', 'LIMPEZA TOTAL', '23456789000195', 'SP', 1, 105, '1933331111', 'contato@limpezatotal.com.br', null, 1),
    (12, 2002, 'J', 'VIGILANCIA FORTE SEGURANCA LTDA', 'VIGILANCIA FORTE', '34567812000135', 'SP', 4, 105, '1133332222', 'comercial@vigilanciaforte.com.br', null, 1),
    (13, 2003, 'J', 'CONSTRUTORA ALICERCE LTDA', 'ALICERCE', '45678123000114', 'SP', 2, 105, '1633333333', 'obras@alicerce.com.br', null, 1),
    (14, 2004, 'J', 'CONSULTORIA CONTABIL EXATA LTDA', 'EXATA CONTABIL', '56781234000178', 'SP', 1, 105, '1933334444', 'exata@exatacontabil.com.br', null, 1),
    (15, 2005, 'J', 'MANUTENCAO PREDIAL RAPIDA LTDA', 'RAPIDA MANUTENCAO', '67812345000110', 'RS', 5, 105, '5133335555', 'atendimento@rapidamanutencao.com.br', null, 1),
    (16, 2006, 'J', 'GLOBAL SOFTWARE INC', 'GLOBAL SOFTWARE', null, 'EX', null, 249, '+14155550123', 'billing@globalsoftware.example', '94-1234567', 1),
    (17, 2007, 'J', 'PAPELARIA CENTRAL LTDA', 'PAPELARIA CENTRAL', '78912345000109', 'SP', 1, 105, '1933336666', null, null, 1),
    (18, 2008, 'J', 'CLIENTE ATACADISTA BOA VISTA S.A.', 'BOA VISTA ATACADO', '81234567000124', 'DF', 6, 105, '6133337777', 'fiscal@boavista.com.br', null, 1),
    (19, 2009, 'J', 'DISTRIBUIDORA INATIVA LTDA', null, '90123456000131', 'SP', 4, 105, null, null, null, 0);

insert into orvix_rh.funcionario (id_funcionario, matricula, codigo_empresa, id_entidade, cargo, data_admissao,
                                  data_demissao, situacao) values
    (1, 101, 1, 1, 'ANALISTA FISCAL', date '2019-03-11', null, 'A'),
    (2, 102, 1, 2, 'CONTADOR', date '2015-08-03', null, 'A'),
    (3, 201, 2, 3, 'AUXILIAR ADMINISTRATIVO', date '2020-02-03', date '2025-06-30', 'D');

insert into orvix_pec.pecuarista (codigo_pecuarista, id_entidade, cpf_cnpj, nome, inscricao_produtor_rural, optante_folha) values
    (1, 6, '11144477735', 'CARLOS PEREIRA LIMA', '0019876540012', 'N'),
    (2, 7, '32165498791', 'JOSE ROBERTO CAMPOS', '6201234560019', 'N');

insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social, previdencia_sobre_receita_bru,
                                  optante_simples, conta_contabil) values
    (101, 11, '23.456.789/0001-95', 'LIMPEZA TOTAL SERVICOS LTDA', 0, 0, '2.1.01.0101'),
    (102, 12, '34.567.812/0001-35', 'VIGILANCIA FORTE SEGURANCA LTDA', 1, 0, '2.1.01.0102'),
    (103, 13, '45.678.123/0001-14', 'CONSTRUTORA ALICERCE LTDA', 0, 0, '2.1.01.0103'),
    (104, 14, '56.781.234/0001-78', 'CONSULTORIA CONTABIL EXATA LTDA', 0, 0, '2.1.01.0104'),
    (105, 15, '67.812.345/0001-10', 'MANUTENCAO PREDIAL RAPIDA LTDA', 0, 0, '2.1.01.0105'),
    (106, 16, null, 'GLOBAL SOFTWARE INC', 0, 0, '2.1.01.0106'),
    (107, 17, '78.912.345/0001-09', 'PAPELARIA CENTRAL LTDA', 0, 1, '2.1.01.0107'),
    (201, 4, '123.456.789-09', 'JOAO DA SILVA', 0, 0, '2.1.01.0201'),
    (202, 5, '987.654.321-00', 'MARIA OLIVEIRA SOUZA', 0, 0, '2.1.01.0202'),
    (301, 6, '111.444.777-35', 'CARLOS PEREIRA LIMA', 0, 0, '2.1.01.0301'),
    (302, 7, '321.654.987-91', 'JOSE ROBERTO CAMPOS', 0, 0, '2.1.01.0302');

insert into orvix_mat.categoria_nota_entrada (codigo_categoria, descricao, tipo, conta_contabil) values
    (1, 'SERVICOS COM CESSAO DE MAO DE OBRA', 'S', '3.1.02.001'),
    (2, 'SERVICOS PROFISSIONAIS', 'S', '3.1.02.002'),
    (3, 'ALUGUEIS', 'S', '3.1.02.003'),
    (4, 'AQUISICAO DE PRODUCAO RURAL', 'R', '1.1.04.001'),
    (5, 'MATERIAL DE CONSUMO', 'M', '3.1.01.001'),
    (6, 'DIVERSOS', 'M', null),
    (7, 'SERVICOS DO EXTERIOR', 'S', '3.1.02.004'),
    (8, 'OBRAS E REFORMAS', 'S', '1.2.03.001');

insert into orvix_mat.material (codigo_material, nome, unidade, tipo, ncm, codigo_tipo_servico) values
    (1001, 'PAPEL A4 75G (RESMA)', 'RS', 'P', '48025610', null),
    (2001, 'BOI GORDO (ARROBA)', 'AR', 'P', '01022990', null),
    (2002, 'LEITE CRU REFRIGERADO (LITRO)', 'L', 'P', '04012010', null),
    (5001, 'SERVICO DE LIMPEZA E CONSERVACAO', 'SV', 'S', null, 100000001),
    (5002, 'SERVICO DE VIGILANCIA PATRIMONIAL', 'SV', 'S', null, 100000002),
    (5003, 'SERVICO DE CONSTRUCAO CIVIL - REFORMA', 'SV', 'S', null, 100000003),
    (5004, 'MATERIAL APLICADO NA OBRA', 'UN', 'P', null, null),
    (5005, 'CONSULTORIA CONTABIL E FISCAL', 'SV', 'S', null, null),
    (5006, 'MANUTENCAO PREDIAL PREVENTIVA', 'SV', 'S', null, null),
    (5007, 'LICENCA E SUPORTE DE SOFTWARE', 'SV', 'S', null, null),
    (5008, 'ALUGUEL DE IMOVEL', 'SV', 'S', null, null),
    (5009, 'MANUTENCAO DE MAQUINAS (AUTONOMO)', 'SV', 'S', null, null);

-- Processes of the group (inside the contributors' declared validity, which starts in 2026-01,
-- and open-ended, so their R-1070 can be accepted: the Receita refuses a validity that ends after
-- the sending date): a writ of mandamus suspending part of the withholding, an administrative
-- deposit, and a judicial process without suspension of enforceability.
insert into orvix_fis.reinf_processo (id_reinf_processo, codigo_empresa, codigo_tipo_processo, numero_processo,
                                      inicio_validade, fim_validade, codigo_autoria_da_acao, uf_vara,
                                      codigo_municipio, id_vara, observacao) values
    (1, 1, 2, '50012345620264036100', date '2026-03-01', null, 1, 'SP', 4, 21,
        'Mandado de segurança: retenção previdenciária sobre serviços de vigilância'),
    (2, 1, 1, '10880123456202511', date '2026-01-01', null, null, null, null, null,
        'Depósito administrativo do montante integral: contribuição sobre aquisição de produção rural'),
    (3, 3, 2, '10023456720254036105', date '2026-01-01', null, 1, 'SP', 4, 5,
        'Ação ordinária sem suspensão da exigibilidade: CPRB');

insert into orvix_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, id_reinf_processo, codigo_suspensao,
                                                codigo_indicativo_suspensao, data_decisao, codigo_indicativo_deposito) values
    (1, 1, 1, 1, date '2026-03-10', 'N'),
    (2, 1, 2, 8, date '2026-08-20', 'N'),
    (3, 2, 1, 3, date '2026-01-05', 'S'),
    (4, 3, 1, 92, date '2026-01-15', 'N');

-- NF-e parameters: the head company and its branch sign with the head's e-CNPJ; the associated
-- company with its own.
insert into orvix_nfe.parametros (codigo_empresa, caminho_certificado, senha_certificado, ambiente_nfe, serie_nfe) values
    (1, :'cert_path', :'cert_password', 2, '1'),
    (2, :'cert_path', :'cert_password', 2, '2'),
    (3, regexp_replace(:'cert_path', 'client\.pfx$', 'other-client.pfx'), :'cert_password', 2, '1');

-- The demo talks to the project's Receita simulator, whose server certificate the test CA signs.
update orvix_fis.reinf_configuracao set valor = 'https://127.0.0.1:18443' where chave = 'url_base_receita';
update orvix_fis.reinf_configuracao set valor = regexp_replace(:'cert_path', '[^/]*$', 'ca.crt') where chave = 'ca_bundle';
