-- pkg_erro.mensagem_erro: real server errors, formatted as the data layer reports them, become
-- Portuguese sentences; texts of any other shape come back unchanged.
set client_encoding = 'UTF8';

-- Runs a statement and returns its error as the data layer writes it ("ERRO state: message",
-- then "DETAIL: detail" on a new line when there is one).
create function pg_temp.erro_de(p_sql text) returns text
language plpgsql as $$
declare
    v_estado text; v_mensagem text; v_detalhe text;
begin
    execute p_sql;
    raise exception 'statement did not fail: %', p_sql;
exception when others then
    get stacked diagnostics v_estado = returned_sqlstate, v_mensagem = message_text, v_detalhe = pg_exception_detail;
    if v_estado = 'P0001' and v_mensagem like 'statement did not fail%' then
        raise;
    end if;
    return 'ERRO ' || v_estado || ': ' || v_mensagem || coalesce(E'\nDETAIL: ' || nullif(v_detalhe, ''), '');
end $$;

insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_rfb)
values (900, 1, 'R1000', 'A');

create temp table caso (nome text, entrada text, contem text[], exato text);
insert into caso (nome, entrada, contem) values
    ('unique', pg_temp.erro_de($$insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial)
        values (100, 1, date '2026-10-01')$$),
        array['Registro duplicado', 'já existe uma apuração da empresa neste período', 'codigo_empresa, data_inicial = 1, 2026-10-01',
              'reinf_apuracao_periodo_uk']),
    ('fk insert without parent', pg_temp.erro_de($$insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento)
        values (901, 999, 'R1000')$$),
        array['Não foi possível gravar o registro de "Evento Reinf"', 'o valor 999 informado em id_reinf_apuracao',
              'não está cadastrado em "Apuração Reinf"']),
    ('fk delete with children', pg_temp.erro_de($$delete from orvix_fis.empresa where codigo_empresa = 2$$),
        array['O registro de "Empresa" não pode ser excluído ou alterado porque existem registros de',
              'que dependem dele', 'codigo_empresa']),
    ('not null', pg_temp.erro_de($$insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa)
        values (101, 1)$$),
        array['O campo "Período da apuração" de "Apuração Reinf" deve ser informado.']),
    ('not null without comments', pg_temp.erro_de($$insert into orvix_fin.cidade (id_cidade, uf) values (99, 'SP')$$),
        array['O campo nome de "Cidade" deve ser informado.']),
    ('check with description', pg_temp.erro_de($$update orvix_fis.reinf_apuracao set situacao = 'XX'$$),
        array['Valor inválido em "Apuração Reinf"', 'a situação deve ser AB, FE, EV ou PR']),
    ('check without description', pg_temp.erro_de($$update orvix_fis.filial set coligada = 5$$),
        array['Valor inválido em "Filial"', 'filial_coligada_check']),
    ('value too long', pg_temp.erro_de($$update orvix_fis.reinf_apuracao set contato_cpf = '123456789012'$$),
        array['maior que o tamanho permitido']),
    ('host routine message', pg_temp.erro_de($$delete from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1$$),
        array['A apuração 1 possui eventos enviados à Receita e não pode ser excluída.']),
    ('connection lost', 'ERRO 08006: server closed the connection unexpectedly',
        array['A conexão com o banco de dados foi perdida']),
    ('connection refused', E'ERRO 08001: could not connect to server: Connection refused\nDETAIL: x',
        array['A conexão com o banco de dados foi perdida']),
    ('leading text kept', 'Erro ao Tentar Transmitir. ERRO 08006: terminating connection',
        array['Erro ao Tentar Transmitir. A conexão com o banco de dados']);

insert into caso (nome, entrada, exato) values
    ('plain text', 'Sequence orvix_fis.sq_x não existe!', 'Sequence orvix_fis.sq_x não existe!'),
    ('unhandled state', 'ERRO 42P01: relation "x" does not exist', 'ERRO 42P01: relation "x" does not exist'),
    ('accounting marker', 'CTB_ONLINE: nota 12', 'CTB_ONLINE: nota 12'),
    ('empty text', '', ''),
    ('null', null, null);

do $$
declare
    c record;
    v_saida text;
    v_trecho text;
begin
    for c in select * from caso loop
        v_saida := pkg_erro.mensagem_erro(c.entrada);
        if c.contem is null then
            if v_saida is distinct from c.exato then
                raise exception '%: mensagem_erro(%) = %, expected %', c.nome, c.entrada, v_saida, c.exato;
            end if;
            continue;
        end if;
        if v_saida is null or v_saida like 'ERRO %' then
            raise exception '%: not translated: % -> %', c.nome, c.entrada, v_saida;
        end if;
        foreach v_trecho in array c.contem loop
            if strpos(v_saida, v_trecho) = 0 then
                raise exception '%: "%" lacks "%" (input: %)', c.nome, v_saida, v_trecho, c.entrada;
            end if;
        end loop;
    end loop;
end $$;
