/*
 * Turns the totals lines of the Receita's returns into reinf_totalizador rows and reconciles them
 * with the assessed values. An accepted answer, alone or in a batch, is read right after it is
 * recorded, in its own transaction and with every failure swallowed. atualizarDaApuracao later
 * catches up with each accepted return whose md5 differs from the one kept in
 * reinf_totalizador_leitura, then withdraws the totals of events an accepted R-9000 excludes. Each
 * reading locks the event row, replaces all of the event's lines and records the md5 it read, so
 * an unchanged return is not parsed twice. conferir runs one reconciliation query and keeps its
 * non-empty lines.
 */
#include "reinf/U_Totalizadores.h"

#include "efdreinf/answers.h"
#include "efdreinf/error.h"
#include "reinf/U_FluxoApuracao.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

using orvix::Decimal;
using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

namespace {

// The row and the return it holds, when it is an accepted event whose return carries totals
// (or an R-9000, whose acceptance withdraws its event's).
const char* const SqlEvento = R"SQL(
select e.id_reinf_apuracao, e.tipo_evento, e.situacao_rfb, e.id_reinf_evento_referencia,
       coalesce(e.xml_retorno, '') xml_retorno, md5(coalesce(e.xml_retorno, '')) md5_retorno,
       l.md5_retorno md5_lido
  from orvix_fis.reinf_evento e
  left join orvix_fis.reinf_totalizador_leitura l on l.id_reinf_evento = e.id_reinf_evento
 where e.id_reinf_evento = :id_reinf_evento)SQL";

// Accepted events of the assessment whose return was not read, or changed since.
const char* const SqlNaoLidos = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
  left join orvix_fis.reinf_totalizador_leitura l on l.id_reinf_evento = e.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'A'
   and e.xml_retorno is not null
   and e.tipo_evento in ('R2010', 'R2050', 'R2055', 'R2060', 'R2099',
                         'R4010', 'R4020', 'R4040', 'R4080', 'R4099')
   and l.md5_retorno is distinct from md5(e.xml_retorno)
 order by e.id_reinf_evento)SQL";

// Deletes the totals of every event that an accepted R-9000 of the assessment references, whatever
// order the readings happened in.
const char* const SqlRetirarExcluidos = R"SQL(
delete from orvix_fis.reinf_totalizador t
 using orvix_fis.reinf_evento x
 where x.id_reinf_apuracao = :id_reinf_apuracao
   and x.tipo_evento = 'R9000' and x.situacao_rfb = 'A'
   and t.id_reinf_evento = x.id_reinf_evento_referencia)SQL";

// Every line of the event goes, so a new reading replaces its lines rather than adding to them.
const char* const SqlRetirarDoEvento =
    "delete from orvix_fis.reinf_totalizador where id_reinf_evento = :id_reinf_evento";

// One marker row per event, overwritten by each new reading.
const char* const SqlMarcarLido = R"SQL(
insert into orvix_fis.reinf_totalizador_leitura (id_reinf_evento, md5_retorno)
values (:id_reinf_evento, :md5_retorno)
on conflict (id_reinf_evento) do update set md5_retorno = excluded.md5_retorno)SQL";

// One line of reinf_totalizador; `inserirLinhas` repeats it for every line of a batch.
const char* const SqlInserir = R"SQL(
insert into orvix_fis.reinf_totalizador (id_reinf_totalizador, id_reinf_apuracao,
       id_reinf_evento, tipo_retorno, numero_recibo, tipo_inscricao_estab,
       numero_inscricao_estab, inscricao_contraparte, codigo_receita, codigo_natureza,
       periodo_apuracao, periodo_numero, valor_base, valor_base_suspensa,
       valor_tributo_informado, valor_tributo_calculado, valor_suspenso_informado,
       valor_suspenso_calculado, valor_dctf, valor_suspenso_dctf)
values )SQL";
// One VALUES row; nextval gives each line its own key. No colon may appear except before a
// parameter name, since comSufixo suffixes whatever follows each colon; this is why the types are
// given by cast(... as ...).
const char* const SqlLinhaInserida = R"SQL(
       (nextval('orvix_fis.sq_reinf_totalizador'), cast(:id_reinf_apuracao as bigint),
        cast(:id_reinf_evento as bigint), cast(:tipo_retorno as text),
        cast(:numero_recibo as text), cast(:tipo_inscricao_estab as smallint),
        cast(:numero_inscricao_estab as text), cast(:inscricao_contraparte as text),
        cast(:codigo_receita as text), cast(:codigo_natureza as integer),
        cast(:periodo_apuracao as text), cast(:periodo_numero as smallint),
        cast(:valor_base as numeric), cast(:valor_base_suspensa as numeric),
        cast(:valor_tributo_informado as numeric), cast(:valor_tributo_calculado as numeric),
        cast(:valor_suspenso_informado as numeric), cast(:valor_suspenso_calculado as numeric),
        cast(:valor_dctf as numeric), cast(:valor_suspenso_dctf as numeric)))SQL";

// The rows of a batch just accepted, locked as lerRetornoDoEvento locks one.
const char* const SqlAceitosDoLote = R"SQL(
select id_reinf_evento, id_reinf_apuracao
  from orvix_fis.reinf_evento
 where id_reinf_evento = any(cast(:ids as bigint[])) and situacao_rfb = 'A'
   and tipo_evento <> 'R9000'
 order by id_reinf_evento
   for update)SQL";

// The plural form of SqlRetirarDoEvento, for ids bound as a bigint[] literal.
const char* const SqlRetirarDosEventos =
    "delete from orvix_fis.reinf_totalizador where id_reinf_evento = any(cast(:ids as bigint[]))";

// The database takes the md5 from the stored xml_retorno in the same coalesce form SqlEvento uses,
// so SqlNaoLidos then sees these events as read.
const char* const SqlMarcarLidos = R"SQL(
insert into orvix_fis.reinf_totalizador_leitura (id_reinf_evento, md5_retorno)
select id_reinf_evento, md5(coalesce(xml_retorno, ''))
  from orvix_fis.reinf_evento
 where id_reinf_evento = any(cast(:ids as bigint[]))
on conflict (id_reinf_evento) do update set md5_retorno = excluded.md5_retorno)SQL";

// The reconciliation. `apurado`: the month's assessed rows of events not withdrawn, per
// series, CR, nature and establishment (beside each event's totals only the rows of accepted
// events: what was declared; beside the month's totals every row: what should have been), mapped to
// CRs as the Receita does (R-2010: CR 116201 the retention less the subcontractors', 114106 the
// additional; R-2050: CP, GILRAT and SENAR by classTrib 7; R-2055: by the acquisition indicator,
// none when the producer pays on its payroll; R-2060: the activity's CR in Tabela 09; R-40xx:
// the official table of natures x CRs, by tax, abroad and classTrib 85).
// `receita`: the totals of the accepted events not withdrawn. `fechamento`: each series' last
// accepted closing, whose consolidated totals are the month's. A calculated sum exists only where
// every line has one.
const char* const SqlConferencia = R"SQL(
with excluidos as (
  select x.id_reinf_evento_referencia id
    from orvix_fis.reinf_evento x
   where x.id_reinf_apuracao = :id_reinf_apuracao
     and x.tipo_evento = 'R9000' and x.situacao_rfb = 'A'
     and x.id_reinf_evento_referencia is not null
), apuracao as (
  select a.id_reinf_apuracao,
         case when a.classificacao_tributaria = '85' then 'S' else 'N' end classtrib_85,
         coalesce(ltrim(a.classificacao_tributaria, '0') = '7', false) produtor_rural
    from orvix_fis.reinf_apuracao a
   where a.id_reinf_apuracao = :id_reinf_apuracao
), retido as (
  select 'R4010' evento, d.id_reinf_evento, d.codigo_empresa, d.codigo_fornecedor,
         d.codigo_natureza_rendimento natureza, t.tributo, t.valor
    from orvix_fis.reinf_4010 d
   cross join lateral (values ('IRPF', d.valor_ir)) t(tributo, valor)
   where d.id_reinf_apuracao = :id_reinf_apuracao
  union all
  select 'R4020', d.id_reinf_evento, d.codigo_empresa, d.codigo_fornecedor,
         d.codigo_natureza_rendimento, t.tributo, t.valor
    from orvix_fis.reinf_4020 d
   cross join lateral (values ('IRPJ', d.valor_ir), ('CSLL', d.valor_csll),
                              ('COFINS', d.valor_cofins), ('PIS/PASEP', d.valor_pis_pasep),
                              ('Agregado', d.valor_agregado)) t(tributo, valor)
   where d.id_reinf_apuracao = :id_reinf_apuracao
  union all
  select 'R4040', d.id_reinf_evento, d.codigo_empresa, null, d.codigo_natureza_rendimento,
         'IR', d.valor_ir
    from orvix_fis.reinf_4040 d
   where d.id_reinf_apuracao = :id_reinf_apuracao
  union all
  select 'R4080', d.id_reinf_evento, d.codigo_empresa, null, d.codigo_natureza_rendimento,
         'IR', d.valor_ir
    from orvix_fis.reinf_4080 d
   where d.id_reinf_apuracao = :id_reinf_apuracao
), apurado as (
  select 'R2000' serie, c.cr, 0 natureza, lpad(orvix.so_numero(est.cgc), 14, '0') estab,
         c.valor, st.id_reinf_evento id_evento
    from orvix_fis.reinf_servicos_tomados st
    join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
    join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
    join orvix_fis.empresa est on est.codigo_empresa = n.codigo_empresa
   cross join lateral (values
         ('116201', coalesce(i.prev_retencao_principal, 0)
                    - coalesce(i.prev_retencao_subcontratado, 0)),
         ('114106', round(coalesce(i.prev_base_15_anos * i.prev_aliquota_15_anos / 100, 0)
                        + coalesce(i.prev_base_20_anos * i.prev_aliquota_20_anos / 100, 0)
                        + coalesce(i.prev_base_25_anos * i.prev_aliquota_25_anos / 100, 0), 2)))
         c(cr, valor)
   where st.id_reinf_apuracao = :id_reinf_apuracao
     and i.prev_possui_contribuicao = 1
     and i.codigo_tipo_servico in (select codigo from orvix_fis.v_reinf_classificacao_servicos)
     and st.id_reinf_evento not in (select id from excluidos)
  union all
  select 'R2000', c.cr, 0, lpad(orvix.so_numero(est.cgc), 14, '0'), c.valor, d.id_reinf_evento
    from orvix_fis.reinf_2050 d
   cross join apuracao ap
    join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
   cross join lateral (values
         (case when ap.produtor_rural then '165701' else '165702' end, d.valor_contribuicao),
         (case when ap.produtor_rural then '164605' else '164606' end,
          d.valor_contribuicao_gilrat),
         (case when ap.produtor_rural then '121302' else '121304' end,
          d.valor_contribuicao_senar)) c(cr, valor)
   where d.id_reinf_apuracao = :id_reinf_apuracao
     and (d.id_reinf_evento is null or d.id_reinf_evento not in (select id from excluidos))
  union all
  select 'R2000', c.cr, 0, lpad(orvix.so_numero(est.cgc), 14, '0'), c.valor, d.id_reinf_evento
    from orvix_fis.reinf_2055 d
    join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
    join orvix_fis.reinf_2055_aquisicao q on q.id_reinf_2055 = d.id_reinf_2055
   cross join lateral (values
         (case q.ind_aquisicao when 1 then '165601' when 2 then '165603' when 3 then '165604' end,
          q.valor_contribuicao),
         (case q.ind_aquisicao when 1 then '164603' when 2 then '164607' when 3 then '164608' end,
          q.valor_contribuicao_gilrat),
         (case when q.ind_aquisicao in (1, 2, 4, 5, 7) then '121306' end,
          q.valor_contribuicao_senar)) c(cr, valor)
   where d.id_reinf_apuracao = :id_reinf_apuracao
     and (d.id_reinf_evento is null or d.id_reinf_evento not in (select id from excluidos))
     and c.cr is not null
     -- the event's producer option is its first acquisition's
     and coalesce((select f.indopccp from orvix_fis.reinf_2055_aquisicao f
                    where f.id_reinf_2055 = d.id_reinf_2055
                    order by f.id_reinf_2055_aquisicao limit 1), '') <> 'S'
  union all
  select 'R2000', ativ.codigo_receita, 0,
         lpad(case when d.tipo_inscricao <> 4 then orvix.so_numero(est.cgc)
                   else orvix.so_numero(d.numero_inscricao) end, 14, '0'),
         t.valor_contrib_receita_bruta, d.id_reinf_evento
    from orvix_fis.reinf_2060 d
    join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
    join orvix_fis.reinf_2060_atividade t on t.id_reinf_2060 = d.id_reinf_2060
    join orvix_fis.reinf_atividade_cprb ativ on ativ.codigo = t.codigo_atividade_economica
   where d.id_reinf_apuracao = :id_reinf_apuracao
     and (d.id_reinf_evento is null or d.id_reinf_evento not in (select id from excluidos))
  union all
  select 'R4000', coalesce(cr.codigo_receita, ''), r.natureza,
         lpad(orvix.so_numero(est.cgc), 14, '0'), r.valor, r.id_reinf_evento
    from retido r
   cross join apuracao ap
    join orvix_fis.empresa est on est.codigo_empresa = r.codigo_empresa
    left join orvix_mat.fornecedor f on f.codigo_fornecedor = r.codigo_fornecedor
    left join orvix_ven.entidade ent on ent.id_entidade = f.id_entidade
    left join orvix_fis.pais ps on ps.id_pais = ent.id_pais
    left join lateral (
         select c.codigo_receita
           from orvix_fis.reinf_natureza_rendimento_cr c
          where c.evento = 'R-' || substr(r.evento, 2)
            and c.codigo_natureza = r.natureza
            and c.tributo = r.tributo
            and c.tributacao_exterior = case when r.evento in ('R4040', 'R4080') then ''
                                             when ps.codigo_siscomex <> '105' then 'S'
                                             else 'N' end
            and c.classtrib_85 in ('', ap.classtrib_85)
            and c.codigo_receita is not null
          order by c.classtrib_85 desc
          limit 1) cr on true
   where (r.id_reinf_evento is null or r.id_reinf_evento not in (select id from excluidos))
     and (cr.codigo_receita is not null or r.valor <> 0)
), receita as (
  select case when t.tipo_retorno = 'R-9001' then 'R2000' else 'R4000' end serie,
         t.codigo_receita cr, coalesce(t.codigo_natureza, 0) natureza,
         lpad(coalesce(t.numero_inscricao_estab, ''), 14, '0') estab,
         t.valor_tributo_informado informado, t.valor_tributo_calculado calculado,
         t.id_reinf_evento
    from orvix_fis.reinf_totalizador t
    join orvix_fis.reinf_evento e on e.id_reinf_evento = t.id_reinf_evento
   where t.id_reinf_apuracao = :id_reinf_apuracao
     and t.tipo_retorno in ('R-9001', 'R-9005')
     and e.situacao_rfb = 'A'
     and t.id_reinf_evento not in (select id from excluidos)
), fechamento as (
  select distinct on (serie) serie, id_reinf_evento
    from (select case when e.tipo_evento = 'R2099' then 'R2000' else 'R4000' end serie,
                 e.id_reinf_evento, e.data_transmissao
            from orvix_fis.reinf_evento e
           where e.id_reinf_apuracao = :id_reinf_apuracao
             and e.situacao_rfb = 'A'
             and (e.tipo_evento = 'R2099'
                  or (e.tipo_evento = 'R4099' and coalesce(e.referencia, '') <> 'reabertura'))) f
   order by serie, data_transmissao desc nulls last, id_reinf_evento desc
), consolidado as (
  select f.serie, t.codigo_receita cr, coalesce(t.codigo_natureza, 0) natureza,
         sum(t.valor_tributo_informado) informado,
         case when count(t.valor_tributo_calculado) = count(*)
              then sum(t.valor_tributo_calculado) end calculado,
         f.id_reinf_evento::text eventos
    from fechamento f
    join orvix_fis.reinf_totalizador t on t.id_reinf_evento = f.id_reinf_evento
   group by f.serie, t.codigo_receita, coalesce(t.codigo_natureza, 0), f.id_reinf_evento
), aceitos as (
  select e.id_reinf_evento id
    from orvix_fis.reinf_evento e
   where e.id_reinf_apuracao = :id_reinf_apuracao and e.situacao_rfb = 'A'
), apurado_estab as (
  select serie, cr, natureza, estab, sum(valor) valor,
         string_agg(distinct id_evento::text, ',') eventos
    from apurado
   where id_evento in (select id from aceitos)
   group by serie, cr, natureza, estab
), receita_estab as (
  select serie, cr, natureza, estab, sum(informado) informado,
         case when count(calculado) = count(*) then sum(calculado) end calculado,
         string_agg(distinct id_reinf_evento::text, ',') eventos
    from receita group by serie, cr, natureza, estab
), apurado_mes as (
  select serie, cr, natureza, sum(valor) valor,
         string_agg(distinct id_evento::text, ',') eventos
    from apurado group by serie, cr, natureza
), avaliados as (
  -- the R-2000 CRs the module assesses; the others are shown but never a difference
  select c.codigo_receita cr
    from orvix_fis.reinf_codigo_receita_contribuicao c
   where c.evento in ('R-2010', 'R-2050', 'R-2055', 'R-2060')
), linhas as (
  select coalesce(a.serie, r.serie) serie, false mes, coalesce(a.cr, r.cr) cr,
         coalesce(a.natureza, r.natureza) natureza, coalesce(a.estab, r.estab) estab,
         a.valor apurado, r.informado, r.calculado, concat_ws(',', a.eventos, r.eventos) eventos
    from apurado_estab a
    full join receita_estab r
      on r.serie = a.serie and r.cr = a.cr and r.natureza = a.natureza and r.estab = a.estab
  union all
  select coalesce(a.serie, c.serie), true, coalesce(a.cr, c.cr), coalesce(a.natureza, c.natureza),
         '', a.valor, c.informado, c.calculado, concat_ws(',', c.eventos, a.eventos)
    from apurado_mes a
    full join consolidado c on c.serie = a.serie and c.cr = a.cr and c.natureza = a.natureza
   where coalesce(a.serie, c.serie) in (select serie from fechamento)
)
select l.serie, l.mes, l.cr, l.natureza, l.estab,
       coalesce(l.apurado, case when l.serie = 'R4000' or l.cr in (select cr from avaliados)
                                then 0 end) apurado,
       l.informado, l.calculado, l.eventos
  from linhas l
 order by l.serie, l.cr, l.natureza, l.mes, l.estab)SQL";

// The same closing test as the fechamento step of SqlConferencia: an accepted R-2099, or an
// accepted R-4099 that is not a reopening. Sorted, so R2000 comes before R4000.
const char* const SqlSeriesFechadas = R"SQL(
select distinct case when e.tipo_evento = 'R2099' then 'R2000' else 'R4000' end serie
  from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'A'
   and (e.tipo_evento = 'R2099'
        or (e.tipo_evento = 'R4099' and coalesce(e.referencia, '') <> 'reabertura'))
 order by 1)SQL";

// Every statement here is a Query from the registry on "data_base".
std::unique_ptr<Query> consulta(const char* sql) {
    return TGenericReinf::getInstance().getDataSet(sql);
}

Value decimalOuNulo(const std::optional<Decimal>& valor) {
    return valor ? Value(*valor) : Value(Null{});
}

// Empty or unreadable text binds NULL, because both invalid_argument and out_of_range from stoll
// are caught. Leading digits suffice, so "12x" gives 12.
Value inteiroOuNulo(const std::string& texto) {
    if (texto.empty())
        return Null{};
    try {
        return static_cast<std::int64_t>(std::stoll(texto));
    } catch (const std::exception&) {
        return Null{};
    }
}

// Maps a return's element to its return type; any other element gives nullptr, and juntarLinhas
// skips its lines.
const char* tipoRetorno(const std::string& elemento) {
    if (elemento == "evtTotal")
        return "R-9001";
    if (elemento == "evtRet")
        return "R-9005";
    if (elemento == "evtTotalContrib")
        return "R-9011";
    if (elemento == "evtRetCons")
        return "R-9015";
    return nullptr;
}

// Holds pointers into the parsed answer: a line is usable only while that answer lives, so the
// lines must be inserted before the answers they point to are released.
struct LinhaTotal {
    IdReinf idApuracao, idEvento;
    const char* tipo;
    const efdreinf::ReturnEvent* retorno;
    const efdreinf::TotalLine* total;
};

// `linha` with every parameter named with `sufixo` appended.
std::string comSufixo(std::string_view linha, const std::string& sufixo) {
    std::string sql;
    for (std::size_t i = 0; i < linha.size(); ++i) {
        sql += linha[i];
        if (linha[i] != ':')
            continue;
        while (i + 1 < linha.size() &&
               (std::isalnum(static_cast<unsigned char>(linha[i + 1])) || linha[i + 1] == '_'))
            sql += linha[++i];
        sql += sufixo;
    }
    return sql;
}

// Every line in one statement: the totals of a whole batch are one round trip.
void inserirLinhas(const std::vector<LinhaTotal>& linhas) {
    // No lines, no statement: an INSERT needs at least one row.
    if (linhas.empty())
        return;
    std::string sql = SqlInserir;
    // Rows are joined by commas after the column list, each with its parameters suffixed _0, _1
    // ... so the binds below can address them.
    for (std::size_t i = 0; i < linhas.size(); ++i)
        sql += (i ? "," : "") + comSufixo(SqlLinhaInserida, "_" + std::to_string(i));
    auto q = consulta(sql.c_str());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const std::string n = "_" + std::to_string(i);
        const efdreinf::TotalLine& t = *linhas[i].total;
        // Absent optional values bind NULL. An empty period becomes "mensal", a periodNumber of 0
        // becomes NULL, and the inscription type and nature, which come as text, become integers
        // or NULL through inteiroOuNulo.
        q->bind("id_reinf_apuracao" + n, linhas[i].idApuracao)
            .bind("id_reinf_evento" + n, linhas[i].idEvento)
            .bind("tipo_retorno" + n, std::string(linhas[i].tipo))
            .bind("numero_recibo" + n, TextoOuNulo(linhas[i].retorno->nrRecArqBase))
            .bind("tipo_inscricao_estab" + n, inteiroOuNulo(t.tpInsc))
            .bind("numero_inscricao_estab" + n, TextoOuNulo(t.nrInsc))
            .bind("inscricao_contraparte" + n, TextoOuNulo(t.counterpart))
            .bind("codigo_receita" + n, t.code)
            .bind("codigo_natureza" + n, inteiroOuNulo(t.nature))
            .bind("periodo_apuracao" + n, t.period.empty() ? std::string("mensal") : t.period)
            .bind("periodo_numero" + n,
                  t.periodNumber ? Value(std::int64_t{t.periodNumber}) : Null{})
            .bind("valor_base" + n, decimalOuNulo(t.base))
            .bind("valor_base_suspensa" + n, decimalOuNulo(t.suspendedBase))
            .bind("valor_tributo_informado" + n, t.informed)
            .bind("valor_tributo_calculado" + n, decimalOuNulo(t.calculated))
            .bind("valor_suspenso_informado" + n, decimalOuNulo(t.suspended))
            .bind("valor_suspenso_calculado" + n, decimalOuNulo(t.suspendedCalculated))
            .bind("valor_dctf" + n, decimalOuNulo(t.dctf))
            .bind("valor_suspenso_dctf" + n, decimalOuNulo(t.suspendedDctf));
    }
    q->execSql();
}

// The lines of the return events `retornos` holds for the event.
void juntarLinhas(std::vector<LinhaTotal>& linhas, IdReinf idApuracao, IdReinf idEvento,
                  const std::vector<const efdreinf::ReturnEvent*>& retornos) {
    // One LinhaTotal per total line of each return whose kind tipoRetorno knows; a return of
    // another kind adds nothing.
    for (const efdreinf::ReturnEvent* r : retornos)
        if (const char* tipo = tipoRetorno(r->kind))
            for (const efdreinf::TotalLine& total : r->totals)
                linhas.push_back({idApuracao, idEvento, tipo, r, &total});
}

// A PostgreSQL array literal: ids 7 and 9 give "{7,9}", and none gives "{}". The size test is true
// once anything follows the brace.
std::string listaDeIds(const std::vector<IdReinf>& ids) {
    std::string lista = "{";
    for (IdReinf id : ids)
        lista += (lista.size() > 1 ? "," : "") + std::to_string(id);
    return lista + "}";
}

// Removes the event's lines; it also serves for the event an accepted R-9000 withdraws.
void retirarDoEvento(IdReinf idEvento) {
    auto q = consulta(SqlRetirarDoEvento);
    q->bind("id_reinf_evento", idEvento);
    q->execSql();
}

// The eventos column joins ids from both sides of a line and may repeat them; the set removes
// duplicates and sorts, so "12,7,12" gives 7 and 12. Empty items, as from an empty list, are
// skipped.
std::vector<IdReinf> idsDoTexto(const std::string& lista) {
    std::set<IdReinf> ids;
    std::istringstream in(lista);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            ids.insert(std::stoll(item));
    return {ids.begin(), ids.end()};
}

// NULL stays absent rather than becoming zero, so the comparisons can tell a missing value from 0.
std::optional<Decimal> decimalOpcional(const orvix::data::Field& f) {
    if (f.isNull())
        return std::nullopt;
    return f.asDecimal();
}

// Any text other than "R4000" is read as R2000.
SerieFechamento serieDoTexto(const std::string& texto) {
    return texto == "R4000" ? SerieFechamento::R4000 : SerieFechamento::R2000;
}

} // namespace

// Only an assessed value can differ, and a missing informed value counts as zero: apurado 100 with
// no informado differs, while a line with no apurado never does.
bool LinhaConferencia::informadoDifere() const {
    return apurado && *apurado != informado.value_or(Decimal());
}

// Compares the Receita's own calculation with what was informed; a line without a calculated sum
// never differs.
bool LinhaConferencia::calculadoDifere() const {
    return calculado && *calculado != informado.value_or(Decimal());
}

// Counts the lines whose confere() is false.
int ConferenciaTotais::divergencias() const {
    return static_cast<int>(std::count_if(linhas.begin(), linhas.end(),
                                          [](const LinhaConferencia& l) { return !l.confere(); }));
}

void TTotalizadores::lerRetornoDoEvento(IdReinf idEvento) {
    // Two workstations reading the same return one after the other: the second sees the
    // first one's reading once it holds the row.
    auto trava = consulta("select 1 from orvix_fis.reinf_evento\n"
                          " where id_reinf_evento = :id_reinf_evento for update");
    trava->bind("id_reinf_evento", idEvento);
    trava->open();
    // Read only after the lock is held; its callers here run it inside ExecutarEmTransacao, so the
    // lock lasts until the lines and the marker are written.
    auto q = consulta(SqlEvento);
    q->bind("id_reinf_evento", idEvento);
    q->open();
    // Nothing happens for a missing row or for any state but accepted.
    if (q->eof() || q->field("situacao_rfb").asString() != SituacaoRfb::Autorizado)
        return;
    const IdReinf idApuracao = q->field("id_reinf_apuracao").asInteger();
    // An accepted R-9000 withdraws the totals of the event it references and is never marked read
    // itself; SqlNaoLidos does not list R-9000 rows.
    if (q->field("tipo_evento").asString() == "R9000") {
        if (!q->field("id_reinf_evento_referencia").isNull())
            retirarDoEvento(q->field("id_reinf_evento_referencia").asInteger());
        return;
    }
    const std::string md5 = q->field("md5_retorno").asString();
    const std::string xml = q->field("xml_retorno").asString();
    // An empty return, or one whose md5 matches the last reading, leaves the lines as they are.
    if (xml.empty() || q->field("md5_lido").asString() == md5)
        return;
    // Parsing comes before the delete: a return that cannot be parsed throws with the earlier
    // lines still in place.
    const efdreinf::Answer resposta = efdreinf::parseAnswer(xml);
    retirarDoEvento(idEvento);
    std::vector<LinhaTotal> linhas;
    juntarLinhas(linhas, idApuracao, idEvento, resposta.allReturns());
    inserirLinhas(linhas);
    auto marca = consulta(SqlMarcarLido);
    marca->bind("id_reinf_evento", idEvento).bind("md5_retorno", md5);
    marca->execSql();
}

// noexcept and only for an accepted answer; a failure of the reading is swallowed here.
void TTotalizadores::registrarRetorno(IdReinf idEvento, const RegistroRetorno& retorno) noexcept {
    if (retorno.situacao != SituacaoRfb::Autorizado)
        return;
    try {
        ExecutarEmTransacao([&] { lerRetornoDoEvento(idEvento); });
    } catch (...) {
        // The answer is recorded; the reconciliation reads the totals again and reports.
    }
}

void TTotalizadores::registrarRetornosDoLote(const std::vector<RetornoAceito>& retornos) noexcept {
    if (retornos.empty())
        return;
    // The requested ids, in the order given, used only to lock and filter the rows.
    std::vector<IdReinf> pedidos;
    for (const auto& [idEvento, retorno] : retornos)
        pedidos.push_back(idEvento);
    try {
        ExecutarEmTransacao([&] {
            // Locks the batch's rows in id order, as lerRetornoDoEvento locks one, and keeps only
            // those still accepted and not R-9000.
            auto aceitos = consulta(SqlAceitosDoLote);
            aceitos->bind("ids", listaDeIds(pedidos));
            aceitos->open();
            std::map<IdReinf, IdReinf> apuracaoDoEvento;
            // Each locked event mapped to its assessment, which every line needs.
            for (; !aceitos->eof(); aceitos->next())
                apuracaoDoEvento[aceitos->field("id_reinf_evento").asInteger()] =
                    aceitos->field("id_reinf_apuracao").asInteger();
            std::vector<IdReinf> ids;
            std::vector<LinhaTotal> linhas;
            // Answers are walked in the caller's order; one whose row was not returned, because it
            // is not accepted or is an R-9000, adds nothing.
            for (const auto& [idEvento, retorno] : retornos) {
                const auto it = apuracaoDoEvento.find(idEvento);
                if (it == apuracaoDoEvento.end())
                    continue;
                ids.push_back(idEvento);
                // The lines come from the ReturnEvent the caller passed, not from the stored XML;
                // there is no md5 check, so the event's lines are always replaced.
                juntarLinhas(linhas, it->second, idEvento, {retorno});
            }
            // With no accepted row there is nothing to delete, insert or mark.
            if (ids.empty())
                return;
            auto retirar = consulta(SqlRetirarDosEventos);
            retirar->bind("ids", listaDeIds(ids));
            retirar->execSql();
            inserirLinhas(linhas);
            // The marker records the md5 of the stored xml_retorno, so a later atualizarDaApuracao
            // skips these events only while that XML is unchanged.
            auto marca = consulta(SqlMarcarLidos);
            marca->bind("ids", listaDeIds(ids));
            marca->execSql();
        });
    } catch (...) {
        // The answers are recorded; the end of the send or consultation reads them again.
    }
}

void TTotalizadores::atualizarDaApuracao(IdReinf idApuracao) {
    // Collected before the transaction, in event id order; the query is released when its block
    // ends.
    std::vector<IdReinf> naoLidos;
    {
        auto q = TGenericReinf::getInstance().abrirDaApuracao(SqlNaoLidos, idApuracao);
        for (; !q->eof(); q->next())
            naoLidos.push_back(q->field("id_reinf_evento").asInteger());
    }
    // All readings and the withdrawal share one transaction; a retryable DatabaseError there runs
    // the whole set again.
    ExecutarEmTransacao([&] {
        for (IdReinf id : naoLidos) {
            try {
                lerRetornoDoEvento(id);
            } catch (const efdreinf::AnswerError& e) {
                // A return that cannot be parsed becomes a Situacao ErroFluxo naming the row;
                // since it is not a DatabaseError, it ends ExecutarEmTransacao with neither a
                // retry nor a commit.
                throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                                "O retorno da Receita do evento (registro " + std::to_string(id) +
                                    ") não pôde ser lido para os totais: " + e.what());
            }
        }
        // Runs after every reading, so totals an R-9000 excludes are withdrawn even when the
        // excluded event was read after the R-9000 was.
        auto q = consulta(SqlRetirarExcluidos);
        q->bind("id_reinf_apuracao", idApuracao);
        q->execSql();
    });
}

// Each result row is one of two kinds. With mes false, it covers one establishment of a CR and
// nature, setting assessed values of accepted events against the accepted events' totals. With mes
// true, it covers the whole month, setting every assessed row against the last accepted closing's
// totals; month rows exist only for a series with an accepted closing.
ConferenciaTotais TTotalizadores::conferir(IdReinf idApuracao) {
    ConferenciaTotais c;
    auto q = TGenericReinf::getInstance().abrirDaApuracao(SqlConferencia, idApuracao);
    for (; !q->eof(); q->next()) {
        LinhaConferencia l;
        l.serie = serieDoTexto(q->field("serie").asString());
        l.mes = q->field("mes").asBoolean();
        l.codigoReceita = q->field("cr").asString();
        l.natureza = static_cast<int>(q->field("natureza").asInteger());
        l.estabelecimento = q->field("estab").asString();
        // The query gives apurado 0 in place of NULL for R-4000 and for the R-2000 CRs the module
        // assesses; for other CRs it stays absent, so informadoDifere never reports them.
        l.apurado = decimalOpcional(q->field("apurado"));
        l.informado = decimalOpcional(q->field("informado"));
        l.calculado = decimalOpcional(q->field("calculado"));
        l.eventos = idsDoTexto(q->field("eventos").asString());
        // A line is dropped only when all three values are zero or absent: apurado 0 with no
        // informado or calculado goes, while apurado absent with informado 5 stays.
        const bool vazia = l.apurado.value_or(Decimal()).isZero() &&
                           l.informado.value_or(Decimal()).isZero() &&
                           l.calculado.value_or(Decimal()).isZero();
        if (!vazia)
            c.linhas.push_back(std::move(l));
    }
    // The series with an accepted closing, at most two.
    auto s = TGenericReinf::getInstance().abrirDaApuracao(SqlSeriesFechadas, idApuracao);
    for (; !s->eof(); s->next())
        c.seriesFechadas.push_back(serieDoTexto(s->field("serie").asString()));
    return c;
}
