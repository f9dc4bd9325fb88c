-- PKG_ERRO: database error texts turned into Portuguese sentences for the error dialog.
-- The data layer reports errors as "ERRO <SQLSTATE>: <primary message>", optionally followed by
-- a line "DETAIL: <detail>"; the server speaks English (lc_messages C). Texts of any other
-- shape are returned unchanged.
-- Current definition of every routine; scripts/db.sh applies it after the migrations on each
-- build of the templates. Idempotent: create or replace only.
set client_encoding = 'UTF8';

-- Readable name of a table: its comment when it has one, else its name.
create or replace function pkg_erro.nome_tabela(p_tabela text) returns text
language sql stable as $$
    select coalesce(
        (select '"' || obj_description(c.oid, 'pg_class') || '"'
           from pg_class c
          where c.relname = p_tabela and c.relkind in ('r', 'p', 'v')
            and obj_description(c.oid, 'pg_class') is not null
          order by c.oid limit 1),
        p_tabela);
$$;

-- Readable name of a column: its comment when it has one, else its name.
create or replace function pkg_erro.nome_coluna(p_tabela text, p_coluna text) returns text
language sql stable as $$
    select coalesce(
        (select '"' || col_description(c.oid, a.attnum) || '"'
           from pg_class c
           join pg_attribute a on a.attrelid = c.oid and a.attname = p_coluna
          where c.relname = p_tabela and c.relkind in ('r', 'p')
            and col_description(c.oid, a.attnum) is not null
          order by c.oid limit 1),
        p_coluna);
$$;

-- Description given to a constraint with COMMENT ON CONSTRAINT, if any.
create or replace function pkg_erro.descricao_restricao(p_restricao text) returns text
language sql stable as $$
    select obj_description(oid, 'pg_constraint')
      from pg_constraint
     where conname = p_restricao and obj_description(oid, 'pg_constraint') is not null
     order by oid limit 1;
$$;

-- "Key (a, b)=(1, 2) ..." of a DETAIL line as the pair (columns, values).
create or replace function pkg_erro.chave_detalhe(p_detalhe text, out colunas text, out valores text)
language plpgsql immutable as $$
declare
    m text[];
begin
    m := regexp_match(coalesce(p_detalhe, ''), 'Key \((.*)\)=\((.*)\) (already exists|is not present|is still referenced)');
    if m is not null then
        colunas := m[1];
        valores := m[2];
    end if;
end $$;

create or replace function pkg_erro.traduz(p_estado text, p_mensagem text, p_detalhe text) returns text
language plpgsql stable as $$
declare
    m      text[];
    chave  record;
    texto  text;
    regra  text;
begin
    chave := pkg_erro.chave_detalhe(p_detalhe);

    if p_estado = '23505' then
        m := regexp_match(p_mensagem, 'unique constraint "([^"]+)"');
        regra := pkg_erro.descricao_restricao(m[1]);
        texto := 'Registro duplicado: ' || coalesce(regra, 'já existe um registro com os mesmos dados');
        if chave.colunas is not null then
            texto := texto || ' (' || chave.colunas || ' = ' || chave.valores || ')';
        end if;
        return texto || '. Restrição violada: ' || coalesce(m[1], '?') || '.';
    end if;

    if p_estado = '23503' then
        m := regexp_match(p_mensagem, '^update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
        if m is not null then
            texto := 'O registro de ' || pkg_erro.nome_tabela(m[1])
                  || ' não pode ser excluído ou alterado porque existem registros de '
                  || pkg_erro.nome_tabela(m[3]) || ' que dependem dele';
            if chave.colunas is not null then
                texto := texto || ' (' || chave.colunas || ' = ' || chave.valores || ')';
            end if;
            return texto || '. Restrição violada: ' || m[2] || '.';
        end if;
        m := regexp_match(p_mensagem, '^insert or update on table "([^"]+)" violates foreign key constraint "([^"]+)"');
        if m is not null then
            texto := 'Não foi possível gravar o registro de ' || pkg_erro.nome_tabela(m[1]) || ': ';
            regra := (regexp_match(coalesce(p_detalhe, ''), 'is not present in table "([^"]+)"'))[1];
            if chave.colunas is not null and regra is not null then
                texto := texto || 'o valor ' || chave.valores || ' informado em ' || chave.colunas
                      || ' não está cadastrado em ' || pkg_erro.nome_tabela(regra);
            else
                texto := texto || 'o valor informado não está cadastrado na tabela de referência';
            end if;
            return texto || '. Restrição violada: ' || m[2] || '.';
        end if;
    end if;

    if p_estado = '23502' then
        m := regexp_match(p_mensagem, 'null value in column "([^"]+)" of relation "([^"]+)"');
        if m is not null then
            return 'O campo ' || pkg_erro.nome_coluna(m[2], m[1]) || ' de '
                || pkg_erro.nome_tabela(m[2]) || ' deve ser informado.';
        end if;
        m := regexp_match(p_mensagem, 'null value in column "([^"]+)"');
        return 'O campo ' || coalesce(m[1], 'obrigatório') || ' deve ser informado.';
    end if;

    if p_estado = '23514' then
        m := regexp_match(p_mensagem, 'relation "([^"]+)" violates check constraint "([^"]+)"');
        if m is not null then
            regra := pkg_erro.descricao_restricao(m[2]);
            return 'Valor inválido em ' || pkg_erro.nome_tabela(m[1]) || ': '
                || coalesce(regra, 'a regra de validação ' || m[2] || ' não foi atendida') || '.';
        end if;
        m := regexp_match(p_mensagem, 'check constraint "([^"]+)"');
        return 'Valor inválido: a regra de validação ' || coalesce(m[1], '?') || ' não foi atendida.';
    end if;

    if p_estado like '08%' or p_estado = '57P01' or p_estado = '57P02' or p_estado = '57P03' then
        -- the data layer opens a new session by itself: no need to leave the program
        return 'A conexão com o banco de dados foi perdida ou recusada. '
            || 'A operação não foi concluída; repita-a quando o servidor voltar a responder.';
    end if;

    if p_estado = '22001' then
        return 'Um dos valores informados é maior que o tamanho permitido para o campo.';
    end if;
    if p_estado = '22003' then
        return 'Um dos valores numéricos informados está fora do limite permitido para o campo.';
    end if;
    if p_estado in ('22P02', '22007', '22008') then
        return 'Valor informado em formato inválido: ' || p_mensagem || '.';
    end if;
    if p_estado = '42501' then
        return 'O usuário não tem permissão para esta operação no banco de dados.';
    end if;
    if p_estado in ('40001', '40P01', '55P03') then
        return 'O registro está sendo alterado por outro usuário. Tente novamente em alguns instantes.';
    end if;
    if p_estado = '57014' then
        return 'A operação foi cancelada por exceder o tempo limite ou a pedido do usuário.';
    end if;
    if p_estado = 'P0001' then
        -- Messages raised by the host's own routines are already written for the user.
        return p_mensagem;
    end if;
    return null;
end $$;

create or replace function pkg_erro.mensagem_erro(p_mensagem text) returns text
language plpgsql stable as $$
declare
    m        text[];
    antes    text;
    traducao text;
begin
    if p_mensagem is null then
        return null;
    end if;
    -- "ERRO XXXXX: message", optional "DETAIL: ..." line, possibly after some leading text.
    m := regexp_match(p_mensagem, 'ERRO ([0-9A-Z]{5}): ([^\r\n]*)(\r?\n(DETAIL|DETALHE): ([^\r\n]*))?');
    if m is null then
        return p_mensagem;
    end if;
    antes := substr(p_mensagem, 1, strpos(p_mensagem, 'ERRO ' || m[1] || ': ') - 1);
    traducao := pkg_erro.traduz(m[1], btrim(m[2]), m[5]);
    if traducao is null then
        return p_mensagem;
    end if;
    return antes || traducao;
exception when others then
    -- A translation must never hide the original error.
    return p_mensagem;
end $$;
