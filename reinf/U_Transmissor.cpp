#include "reinf/U_Transmissor.h"

#include "reinf/U_ErroFluxo.h"
#include "routines/U_Orvix.h"
#include "reinf/U_TiposEvento.h"
#include "efdreinf/batch.h"
#include "efdreinf/client.h"
#include "datalayer/connection.h"
#include "datalayer/database.h"
#include "datalayer/databaseerror.h"
#include "efdreinf/error.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using orvix::DateTime;
using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

namespace {

Value textoOuNulo(const std::string& texto) {
    return texto.empty() ? Value(Null{}) : Value(texto);
}

} // namespace

void ExecutarEmTransacao(const std::function<void()>& trabalho) {
    orvix::data::Transaction transacao(orvix::data::Database::get("data_base").connection());
    trabalho();
    transacao.commit();
}

std::string TextoArmazenavel(std::string_view bytes) {
    constexpr std::string_view Substituto = "\xEF\xBF\xBD";
    std::string texto;
    texto.reserve(bytes.size());
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    auto continuacao = [&](size_t i) { return i < bytes.size() && (byte(i) & 0xC0) == 0x80; };
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = byte(i);
        size_t tamanho = 0;
        if (c >= 0x01 && c < 0x80)
            tamanho = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            tamanho = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            tamanho = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            tamanho = 4;
        bool valido = tamanho > 0;
        for (size_t k = 1; valido && k < tamanho; ++k)
            valido = continuacao(i + k);
        if (valido && tamanho >= 3) {
            // No overlong forms, no surrogates, nothing above U+10FFFF.
            const unsigned char c1 = byte(i + 1);
            valido = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 > 0x9F) &&
                     !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 > 0x8F);
        }
        if (valido) {
            texto.append(bytes.substr(i, tamanho));
            i += tamanho;
        } else {
            texto.append(Substituto);
            ++i;
        }
    }
    return texto;
}

// ---- TGenericReinf -------------------------------------------------------------------------

TGenericReinf& TGenericReinf::getInstance() {
    static TGenericReinf instancia;
    return instancia;
}

std::unique_ptr<Query> TGenericReinf::getDataSet(const std::string& sql) const {
    return std::make_unique<Query>("data_base", sql);
}

EnumTipoEvento TGenericReinf::tipoEvento(std::string_view eventoStr) const {
    return TipoEventoDeTexto(eventoStr);
}

IdReinf TGenericReinf::novoEvento(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento,
                                  const std::string& referencia,
                                  const std::string& idEventoReferencia) {
    const auto id = static_cast<IdReinf>(ProximoSequencial("orvix_fis.sq_reinf_evento"));
    auto q = getDataSet(
        "INSERT INTO orvix_fis.reinf_evento\n"
        "  (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb, "
        "referencia, id_reinf_evento_referencia)\n"
        "VALUES\n"
        "  (:v_id_reinf_evento, :v_id_reinf_apuracao, :v_tipo_evento, :v_situacao_evento, "
        ":v_situacao_rfb, :v_referencia, :v_id_reinf_evento_referencia)");
    q->bind("v_id_reinf_evento", id)
        .bind("v_id_reinf_apuracao", idApuracaoReinf)
        .bind("v_tipo_evento", tipoEventoStr(tipoEvento))
        .bind("v_situacao_evento", std::string("N"))
        .bind("v_situacao_rfb", std::string(SituacaoRfb::NaoEnviado))
        .bind("v_referencia", referencia)
        .bind("v_id_reinf_evento_referencia", idEventoReferencia);
    q->execSql();
    return id;
}

IdReinf TGenericReinf::eventoAutorizadoNaReceita(IdReinf idApuracaoReinf,
                                                 EnumTipoEvento tipoEvento) const {
    auto q = getDataSet("select e.id_reinf_evento from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
                        "   and e.tipo_evento = :tipo_evento\n"
                        "   and e.situacao_rfb = 'A'\n"
                        "   and not exists (select 1 from orvix_fis.reinf_evento ee\n"
                        "                    where ee.id_reinf_evento_referencia = "
                        "e.id_reinf_evento)\n"
                        " order by e.id_reinf_evento");
    q->bind("id_reinf_apuracao", idApuracaoReinf).bind("tipo_evento", tipoEventoStr(tipoEvento));
    q->open();
    return q->eof() ? 0 : q->field("id_reinf_evento").asInteger();
}

void TGenericReinf::excluirEventoNaoEnviado(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento) {
    auto q = getDataSet("delete from orvix_fis.reinf_evento\n"
                        " where tipo_evento = :tipo_evento\n"
                        "   and situacao_rfb = 'NE' and not possivelmente_recebido\n"
                        "   and id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("tipo_evento", tipoEventoStr(tipoEvento)).bind("id_reinf_apuracao", idApuracaoReinf);
    q->execSql();
}

void TGenericReinf::atualizarEvento(IdReinf idEvento, const RegistroRetorno& r) {
    const bool decidido = r.decidido || r.situacao == SituacaoRfb::Autorizado ||
                          r.situacao == SituacaoRfb::EmProcessamento;
    std::string sql = "update orvix_fis.reinf_evento set\n"
                      "  numero_protocolo = coalesce(:numero_protocolo, numero_protocolo)\n"
                      " ,numero_recibo    = coalesce(:numero_recibo, numero_recibo)\n"
                      " ,data_transmissao = :data_transmissao\n"
                      " ,situacao_rfb     = :situacao_rfb\n"
                      " ,mensagem         = :mensagem\n";
    if (decidido)
        sql += " ,possivelmente_recebido = false\n";
    if (!r.xmlEnvio.empty())
        sql += " ,xml_envio        = :xml_envio\n";
    if (!r.xmlRetorno.empty())
        sql += " ,xml_retorno      = :xml_retorno\n";
    sql += "where id_reinf_evento = :id_reinf_evento";
    if (!r.situacaoAnterior.empty())
        sql += " and situacao_rfb = :situacao_anterior";
    auto q = getDataSet(sql);
    q->bind("id_reinf_evento", idEvento)
        .bind("numero_protocolo", textoOuNulo(r.protocolo))
        .bind("numero_recibo", textoOuNulo(r.recibo))
        .bind("data_transmissao", DataOuHoje(r.dhProcesso))
        .bind("situacao_rfb", r.situacao)
        .bind("mensagem", TextoArmazenavel(r.mensagem));
    if (!r.xmlEnvio.empty())
        q->bind("xml_envio", TextoArmazenavel(r.xmlEnvio));
    if (!r.xmlRetorno.empty())
        q->bind("xml_retorno", TextoArmazenavel(r.xmlRetorno));
    if (!r.situacaoAnterior.empty())
        q->bind("situacao_anterior", r.situacaoAnterior);
    if (q->execSql() == 0 && !r.situacaoAnterior.empty())
        throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                        "O evento " + std::to_string(idEvento) +
                            " foi alterado por outra estação durante a comunicação com a "
                            "Receita; a resposta \"" +
                            r.situacao + "\" não foi gravada. Consulte a apuração.");
}

IdReinf TGenericReinf::registrarLote(IdReinf idApuracao, const std::string& xmlLote,
                                     const std::vector<EventoDoLote>& eventos) {
    IdReinf idLote = 0;
    ExecutarEmTransacao([&] {
        auto lote = getDataSet("insert into orvix_fis.reinf_lote (id_reinf_apuracao, xml_lote)\n"
                               "values (:id_reinf_apuracao, :xml_lote) returning id_reinf_lote");
        lote->bind("id_reinf_apuracao", idApuracao).bind("xml_lote", xmlLote);
        lote->open();
        idLote = lote->field("id_reinf_lote").asInteger();
        // Every row of the batch in one statement: a batch of 50 is one round trip.
        std::string valores;
        for (std::size_t i = 0; i < eventos.size(); ++i) {
            const std::string n = std::to_string(i);
            valores += (i ? ", " : "") + ("(cast(:e" + n + " as bigint), cast(:i" + n +
                                          " as text), cast(:x" + n + " as text))");
        }
        auto q = getDataSet(
            "update orvix_fis.reinf_evento e\n"
            "   set id_reinf_lote = :id_reinf_lote, id_evento_envio = v.id_xml,\n"
            "       xml_envio = coalesce(v.xml, e.xml_envio), possivelmente_recebido = true\n"
            "  from (values " +
            valores +
            ") v(id_reinf_evento, id_xml, xml)\n"
            " where e.id_reinf_evento = v.id_reinf_evento and e.situacao_rfb = 'NE'\n"
            "   and not e.possivelmente_recebido");
        q->bind("id_reinf_lote", idLote);
        for (std::size_t i = 0; i < eventos.size(); ++i) {
            const std::string n = std::to_string(i);
            q->bind("e" + n, eventos[i].idEvento)
                .bind("i" + n, eventos[i].idXml)
                .bind("x" + n, eventos[i].xml.empty() ? Value(Null{})
                                                      : Value(TextoArmazenavel(eventos[i].xml)));
        }
        if (q->execSql() != static_cast<long long>(eventos.size()))
            throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                            "Um evento do lote não está mais pendente de envio (outra estação o "
                            "enviou?).");
    });
    return idLote;
}

std::optional<LoteEnviado> TGenericReinf::loteNaoDecidido(IdReinf idEvento) const {
    auto q = getDataSet("select l.id_reinf_lote, l.xml_lote\n"
                        "  from orvix_fis.reinf_evento e\n"
                        "  join orvix_fis.reinf_lote l on l.id_reinf_lote = e.id_reinf_lote\n"
                        " where e.id_reinf_evento = :id_reinf_evento and e.possivelmente_recebido");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    if (q->eof())
        return std::nullopt;
    return LoteEnviado{q->field("id_reinf_lote").asInteger(), q->field("xml_lote").asString()};
}

std::optional<LoteEnviado> TGenericReinf::loteGuardado(IdReinf idLote) const {
    auto q = getDataSet("select xml_lote from orvix_fis.reinf_lote where id_reinf_lote = :id");
    q->bind("id", idLote);
    q->open();
    if (q->eof())
        return std::nullopt;
    return LoteEnviado{idLote, q->field("xml_lote").asString()};
}

std::vector<IdReinf> TGenericReinf::lotesNaoDecididos(IdReinf idApuracao,
                                                      EnumTipoEvento tipo) const {
    auto q = getDataSet("select distinct e.id_reinf_lote from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
                        "   and e.tipo_evento = :tipo_evento and e.situacao_rfb = 'NE'\n"
                        "   and e.possivelmente_recebido and e.id_reinf_lote is not null\n"
                        " order by e.id_reinf_lote");
    q->bind("id_reinf_apuracao", idApuracao).bind("tipo_evento", tipoEventoStr(tipo));
    q->open();
    std::vector<IdReinf> lotes;
    for (; !q->eof(); q->next())
        lotes.push_back(q->field("id_reinf_lote").asInteger());
    return lotes;
}

std::vector<LoteNoAr> TGenericReinf::lotesEmProcessamento(IdReinf idApuracao) const {
    auto q = getDataSet("select e.id_reinf_lote, min(e.numero_protocolo) numero_protocolo\n"
                        "  from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao and e.situacao_rfb = 'P'\n"
                        "   and e.numero_protocolo is not null and e.id_reinf_lote is not null\n"
                        " group by e.id_reinf_lote order by e.id_reinf_lote");
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    std::vector<LoteNoAr> lotes;
    for (; !q->eof(); q->next())
        lotes.push_back(
            {q->field("id_reinf_lote").asInteger(), q->field("numero_protocolo").asString()});
    return lotes;
}

std::vector<IdReinf> TGenericReinf::eventosDoLote(IdReinf idLote) const {
    auto q = getDataSet("select id_reinf_evento from orvix_fis.reinf_evento\n"
                        " where id_reinf_lote = :id_reinf_lote order by id_reinf_evento");
    q->bind("id_reinf_lote", idLote);
    q->open();
    std::vector<IdReinf> ids;
    for (; !q->eof(); q->next())
        ids.push_back(q->field("id_reinf_evento").asInteger());
    return ids;
}

void TGenericReinf::registrarProtocoloDoLote(IdReinf idLote, const std::string& protocolo) {
    auto q = getDataSet("update orvix_fis.reinf_lote set numero_protocolo = :protocolo\n"
                        " where id_reinf_lote = :id_reinf_lote");
    q->bind("protocolo", protocolo).bind("id_reinf_lote", idLote);
    q->execSql();
}

std::string TGenericReinf::situacaoEvento(IdReinf idEvento) const {
    auto q = getDataSet(
        "select situacao_rfb from orvix_fis.reinf_evento where id_reinf_evento = :id_reinf_evento");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    return q->eof() ? std::string() : q->field("situacao_rfb").asString();
}

// ---- What an acceptance obliges -------------------------------------------------------------

namespace {

// Package procedure that releases an excluded event of the type, by the accepted R-9000 row.
std::string procedimentoLiberacao(EnumTipoEvento excluido) {
    switch (excluido) {
    case teR2010:
    case teR2050:
    case teR2055:
    case teR2060:
    case teR4010:
    case teR4020:
    case teR4040:
    case teR4080: {
        std::string tipo = TipoEventoTexto(excluido);
        std::transform(tipo.begin(), tipo.end(), tipo.begin(), ::tolower);
        return "pkg_reinf_apuracao.liberar" + tipo + "excluido";
    }
    default:
        return {};
    }
}

constexpr const char* SqlAceito =
    "select e.tipo_evento, e.id_reinf_apuracao, coalesce(e.referencia, '') referencia,\n"
    "       coalesce(x.tipo_evento, '') tipo_excluido\n"
    "  from orvix_fis.reinf_evento e\n"
    "  left join orvix_fis.reinf_evento x on x.id_reinf_evento = e.id_reinf_evento_referencia\n"
    " where e.id_reinf_evento = :id_reinf_evento";

constexpr const char* SqlValidadeAutorizada =
    "update orvix_fis.reinf_apuracao\n"
    "   set validade_inicial_autorizada = validade_inicial_contribuinte\n"
    "      ,validade_final_autorizada = validade_final_contribuinte\n"
    " where id_reinf_apuracao = :id_reinf_apuracao";

} // namespace

bool TGenericReinf::temDeverDeAceite(EnumTipoEvento tipo) {
    switch (tipo) {
    case teR1000:
    case teR9000:
    case teR2099:
    case teR4099:
    case teR2098:
        return true;
    default:
        return false;
    }
}

void TGenericReinf::cumprirAceite(IdReinf idEvento) {
    try {
        auto q = getDataSet(SqlAceito);
        q->bind("id_reinf_evento", idEvento);
        q->open();
        if (q->eof())
            return;
        const IdReinf apuracao = q->field("id_reinf_apuracao").asInteger();
        const EnumTipoEvento tipo = tipoEvento(q->field("tipo_evento").asString());
        const bool reabertura = q->field("referencia").asString() == ReferenciaReabertura;
        switch (tipo) {
        case teR1000: {
            auto u = getDataSet(SqlValidadeAutorizada);
            u->bind("id_reinf_apuracao", apuracao);
            u->execSql();
            break;
        }
        case teR9000: {
            const std::string excluido = q->field("tipo_excluido").asString();
            const std::string liberacao =
                excluido.empty() ? std::string() : procedimentoLiberacao(tipoEvento(excluido));
            if (liberacao.empty())
                break;
            orvix::data::StoredProc proc(liberacao);
            proc.bind("p_id_reinf_evento", idEvento);
            proc.execProc();
            break;
        }
        case teR2099:
            atualizarSituacaoPelosFechamentos(apuracao);
            break;
        case teR4099:
            if (reabertura)
                concluirReabertura(apuracao);
            else
                atualizarSituacaoPelosFechamentos(apuracao);
            break;
        case teR2098:
            concluirReabertura(apuracao);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // The acceptance stays recorded; the row tells what its duty could not do.
        auto u = getDataSet("update orvix_fis.reinf_evento set mensagem = :mensagem "
                            "where id_reinf_evento = :id_reinf_evento");
        u->bind("mensagem", std::string(e.what())).bind("id_reinf_evento", idEvento);
        u->execSql();
    }
}

// ---- Situation of an assessment from its stored closing rows -------------------------------

namespace {

// Rows of alias `a` that close (or reopen) the series.
std::string filtroSerie(SerieFechamento serie, bool reabertura, const std::string& a) {
    if (serie == SerieFechamento::R2000)
        return a + ".tipo_evento = '" + (reabertura ? "R2098" : "R2099") + "'";
    return a + ".tipo_evento = 'R4099' and coalesce(" + a + ".referencia, '') " +
           (reabertura ? "=" : "<>") + " '" + ReferenciaReabertura + "'";
}

std::string tiposDaSerie(SerieFechamento serie) {
    std::string lista;
    for (EnumTipoEvento tipo : TiposEnviadosDaSerie(serie))
        lista += (lista.empty() ? "'" : ", '") + TipoEventoTexto(tipo) + "'";
    return lista;
}

std::unique_ptr<Query> ultimoFechamento(IdReinf idApuracao, SerieFechamento serie) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select f.id_reinf_evento, f.situacao_rfb, f.data_transmissao\n"
        "  from orvix_fis.reinf_evento f\n"
        " where f.id_reinf_apuracao = :id_reinf_apuracao and " +
        filtroSerie(serie, false, "f") + "\n order by f.id_reinf_evento desc limit 1");
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    return q;
}

int codigoDaSituacao(const std::string& situacaoRfb) {
    if (situacaoRfb == SituacaoRfb::Autorizado)
        return CodigoRetorno::Aceito;
    if (situacaoRfb == SituacaoRfb::EmProcessamento)
        return CodigoRetorno::EmProcessamento;
    return CodigoRetorno::Recusado;
}

bool existe(const std::string& sql, IdReinf idApuracao) {
    auto q = TGenericReinf::getInstance().getDataSet("select exists (" + sql + ") sim");
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    return q->field("sim").asBoolean();
}

std::string situacaoGravada(IdReinf idApuracao) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = "
        ":id_reinf_apuracao");
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    return q->eof() ? std::string() : q->field("situacao").asString();
}

constexpr SerieFechamento Series[] = {SerieFechamento::R2000, SerieFechamento::R4000};

} // namespace

int TGenericReinf::situacaoFechamento(IdReinf idApuracao, SerieFechamento serie) const {
    auto q = ultimoFechamento(idApuracao, serie);
    return q->eof() ? CodigoRetorno::SemResposta
                    : codigoDaSituacao(q->field("situacao_rfb").asString());
}

bool TGenericReinf::fechamentoExigido(IdReinf idApuracao, SerieFechamento serie) const {
    return existe("select 1 from orvix_fis.reinf_evento f\n"
                  " where f.id_reinf_apuracao = :id_reinf_apuracao and " +
                      filtroSerie(serie, false, "f") +
                      "\n union all\n"
                      "select 1 from orvix_fis.reinf_evento e\n"
                      " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
                      "   and e.tipo_evento in (" +
                      tiposDaSerie(serie) +
                      ")\n"
                      "   and not exists (select 1 from orvix_fis.reinf_evento r\n"
                      "                    where r.id_reinf_evento_referencia = "
                      "e.id_reinf_evento)",
                  idApuracao);
}

bool TGenericReinf::serieFechadaNaReceita(IdReinf idApuracao, SerieFechamento serie) const {
    auto q = ultimoFechamento(idApuracao, serie);
    if (q->eof() || q->field("situacao_rfb").asString() != SituacaoRfb::Autorizado)
        return false;
    auto r =
        getDataSet("select exists (select 1 from orvix_fis.reinf_evento r\n"
                   " where r.id_reinf_apuracao = :id_reinf_apuracao and " +
                   filtroSerie(serie, true, "r") +
                   "\n   and r.situacao_rfb = 'A' and r.id_reinf_evento > :id_fechamento) sim");
    r->bind("id_reinf_apuracao", idApuracao)
        .bind("id_fechamento", q->field("id_reinf_evento").asInteger());
    r->open();
    return !r->field("sim").asBoolean();
}

TGenericReinf::SituacaoCalculada TGenericReinf::situacaoPelosFechamentos(IdReinf idApuracao) const {
    SituacaoCalculada calculada;
    bool algumExigido = false, todosAceitos = true, algumEmProcessamento = false;
    for (SerieFechamento serie : Series) {
        if (!fechamentoExigido(idApuracao, serie))
            continue;
        algumExigido = true;
        auto q = ultimoFechamento(idApuracao, serie);
        const int codigo = q->eof() ? CodigoRetorno::Recusado
                                    : codigoDaSituacao(q->field("situacao_rfb").asString());
        todosAceitos = todosAceitos && codigo == CodigoRetorno::Aceito;
        algumEmProcessamento = algumEmProcessamento || codigo == CodigoRetorno::EmProcessamento;
        if (!q->eof() && !q->field("data_transmissao").isNull()) {
            const orvix::DateTime data = q->field("data_transmissao").asDateTime();
            if (calculada.dataTransmissao < data)
                calculada.dataTransmissao = data;
        }
    }
    if (!algumExigido)
        return situacaoSemFechamento(idApuracao);
    calculada.situacao = todosAceitos           ? SituacaoApuracao::Enviado
                         : algumEmProcessamento ? SituacaoApuracao::EmProcessamento
                                                : SituacaoApuracao::Fechado;
    return calculada;
}

// A month that needs no closing (only table events) is sent once every live event is.
TGenericReinf::SituacaoCalculada TGenericReinf::situacaoSemFechamento(IdReinf idApuracao) const {
    auto q =
        getDataSet("select count(*) filter (where e.situacao_rfb = 'NE') nao_enviados,\n"
                   "       count(*) filter (where e.situacao_rfb = 'P') em_processamento,\n"
                   "       count(*) eventos, max(e.data_transmissao) data_transmissao\n"
                   "  from orvix_fis.reinf_evento e\n"
                   " where e.id_reinf_apuracao = :id_reinf_apuracao and e.tipo_evento <> 'R9000'\n"
                   "   and not exists (select 1 from orvix_fis.reinf_evento r\n"
                   "                    where r.id_reinf_evento_referencia = e.id_reinf_evento)");
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    SituacaoCalculada calculada;
    if (!q->field("data_transmissao").isNull())
        calculada.dataTransmissao = q->field("data_transmissao").asDateTime();
    calculada.situacao =
        q->field("em_processamento").asInteger() > 0 ? SituacaoApuracao::EmProcessamento
        : q->field("eventos").asInteger() > 0 && q->field("nao_enviados").asInteger() == 0
            ? SituacaoApuracao::Enviado
            : SituacaoApuracao::Fechado;
    return calculada;
}

std::string TGenericReinf::atualizarSituacaoPelosFechamentos(IdReinf idApuracao) {
    const std::string atual = situacaoGravada(idApuracao);
    if (atual != SituacaoApuracao::Fechado && atual != SituacaoApuracao::EmProcessamento)
        return atual;
    const SituacaoCalculada calculada = situacaoPelosFechamentos(idApuracao);
    const bool transmitida = calculada.situacao != SituacaoApuracao::Fechado;
    if (!transmitida && calculada.situacao == atual)
        return atual;
    auto q =
        getDataSet(transmitida ? "update orvix_fis.reinf_apuracao set situacao = :situacao,\n"
                                 "       usuario_transmissao = :usuario, data_transmissao = :data\n"
                                 " where id_reinf_apuracao = :id_reinf_apuracao"
                               : "update orvix_fis.reinf_apuracao set situacao = :situacao\n"
                                 " where id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("situacao", calculada.situacao).bind("id_reinf_apuracao", idApuracao);
    if (transmitida)
        q->bind("usuario", UsuarioBanco()).bind("data", DataOuHoje(calculada.dataTransmissao));
    q->execSql();
    return calculada.situacao;
}

IdReinf TGenericReinf::ultimaReabertura(IdReinf idApuracao, SerieFechamento serie) const {
    auto q = getDataSet("select max(r.id_reinf_evento) id from orvix_fis.reinf_evento r\n"
                        " where r.id_reinf_apuracao = :id_reinf_apuracao and " +
                        filtroSerie(serie, true, "r"));
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    return q->field("id").isNull() ? 0 : q->field("id").asInteger();
}

bool TGenericReinf::concluirReabertura(IdReinf idApuracao) {
    const std::string atual = situacaoGravada(idApuracao);
    if (atual != SituacaoApuracao::Fechado && atual != SituacaoApuracao::Enviado)
        return false;
    for (SerieFechamento serie : Series)
        if (serieFechadaNaReceita(idApuracao, serie))
            return false;
    if (existe("select 1 from orvix_fis.reinf_evento r\n"
               " where r.id_reinf_apuracao = :id_reinf_apuracao and r.situacao_rfb = 'P'\n"
               "   and ((" +
                   filtroSerie(SerieFechamento::R2000, true, "r") + ") or (" +
                   filtroSerie(SerieFechamento::R4000, true, "r") + "))",
               idApuracao))
        return false;
    ExecutarEmTransacao([&] {
        orvix::data::StoredProc proc("pkg_reinf_apuracao.reabrirapuracao");
        proc.bind("p_id_reinf_apuracao", idApuracao);
        proc.execProc();
        auto q = getDataSet(
            "update orvix_fis.reinf_apuracao set situacao = 'AB', usuario_fechamento = null,\n"
            "       data_fechamento = null, usuario_transmissao = null, data_transmissao = null\n"
            " where id_reinf_apuracao = :id_reinf_apuracao");
        q->bind("id_reinf_apuracao", idApuracao);
        q->execSql();
    });
    return true;
}

// ---- TTransmissor ---------------------------------------------------------------------------

namespace {

constexpr const char* Cr = "\r";

void acrescentar(std::string& mensagem, const std::string& linha) {
    if (!mensagem.empty())
        mensagem += Cr;
    mensagem += linha;
}

// Return codes come as text; one that is not a number is an error of the answer.
int codigoRetorno(const std::string& texto) {
    try {
        size_t usados = 0;
        const int codigo = std::stoi(texto, &usados);
        if (usados == texto.size())
            return codigo;
    } catch (const std::exception&) {
    }
    throw efdreinf::AnswerError("'" + texto + "' não é um código de retorno válido.");
}

DateTime dataDoRetorno(const std::string& texto) {
    return DateTime::parseIso(texto).value_or(DateTime());
}

std::string situacaoDoRetorno(const std::string& cdRetorno) {
    if (cdRetorno == "0")
        return SituacaoRfb::Autorizado;
    if (cdRetorno == "2")
        return SituacaoRfb::EmProcessamento;
    return SituacaoRfb::NaoEnviado;
}

std::filesystem::path pastaDoExecutavel() {
    std::error_code erro;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? std::filesystem::current_path() : exe.parent_path();
}

std::string descricaoRegistro(IdReinf idEvento) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select tipo_evento from orvix_fis.reinf_evento where id_reinf_evento = :id");
    q->bind("id", idEvento);
    q->open();
    const std::string tipo = q->eof() ? std::string("?") : q->field("tipo_evento").asString();
    return "Evento " + tipo + " (registro " + std::to_string(idEvento) + "): ";
}

long configuracaoNumerica(const std::map<std::string, std::string>& valores,
                          const std::string& chave, long padrao) {
    const auto it = valores.find(chave);
    if (it == valores.end() || it->second.empty())
        return padrao;
    try {
        return std::stol(it->second);
    } catch (const std::exception&) {
        return padrao;
    }
}

std::string configuracaoTexto(const std::map<std::string, std::string>& valores,
                              const std::string& chave) {
    const auto it = valores.find(chave);
    return it == valores.end() ? std::string() : it->second;
}

// "11.222.333/0001-81, 44555666000177" -> the digits of each CNPJ.
std::vector<std::string> listaDeCnpjs(const std::string& texto) {
    std::vector<std::string> cnpjs(1);
    for (char c : texto) {
        if (c == ',' || c == ';' || c == ' ') {
            if (!cnpjs.back().empty())
                cnpjs.emplace_back();
        } else if (c >= '0' && c <= '9') {
            cnpjs.back() += c;
        }
    }
    if (cnpjs.back().empty())
        cnpjs.pop_back();
    return cnpjs;
}

} // namespace

TTransmissor& TTransmissor::getInstance() {
    static TTransmissor instancia;
    return instancia;
}

TTransmissor::TTransmissor() : m_componente(std::make_unique<efdreinf::Client>()) {}

TTransmissor::~TTransmissor() = default;

void TTransmissor::configurarTransmissor(IdReinf idApuracaoReinf) {
    ConfiguracaoTransmissor c;
    c.idApuracao = idApuracaoReinf;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select orvix.so_numero(e.cgc) cgc, e.uf, e.natureza_juridica,\n"
            "       pkg_reinf_apuracao.buscacodigoversaoreinf(localtimestamp) versao,\n"
            "       a.ambiente, p.caminho_certificado, p.senha_certificado\n"
            "  from orvix_fis.reinf_apuracao a\n"
            "  join orvix_fis.empresa e on e.codigo_empresa = a.codigo_empresa\n"
            "  join orvix_nfe.parametros p on p.codigo_empresa = a.codigo_empresa\n"
            " where a.id_reinf_apuracao = :id_reinf_apuracao");
        q->bind("id_reinf_apuracao", idApuracaoReinf);
        q->open();
        if (q->eof())
            throw ErroFluxo(ErroFluxo::Tipo::Certificado,
                            "Não foi possivel localizar parametros NFe para a empresa "
                            "correspondente! Verifique!");
        c.cnpj = q->field("cgc").asString();
        c.uf = q->field("uf").asString();
        c.naturezaJuridica = q->field("natureza_juridica").asString();
        c.versao = static_cast<int>(q->field("versao").asInteger());
        c.ambiente = static_cast<int>(q->field("ambiente").asInteger());
        c.caminhoCertificado = q->field("caminho_certificado").asString();
        if (c.caminhoCertificado.empty() || !std::filesystem::is_regular_file(c.caminhoCertificado))
            throw ErroFluxo(ErroFluxo::Tipo::Certificado, "Certificado não encontrado (" +
                                                              c.caminhoCertificado +
                                                              ")! Verifique!");
        c.senhaCertificado = q->field("senha_certificado").asString();
    }
    std::map<std::string, std::string> valores;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select chave, valor from orvix_fis.reinf_configuracao");
        q->open();
        for (; !q->eof(); q->next())
            valores[q->field("chave").asString()] = q->field("valor").asString();
    }
    c.urlBase = configuracaoTexto(valores, "url_base_receita");
    c.pastaSchemas = configuracaoTexto(valores, "pasta_schemas");
    if (c.pastaSchemas.empty())
        c.pastaSchemas = (pastaDoExecutavel() / "Lib" / "Schemas" / "Reinf").string();
    c.caBundle = configuracaoTexto(valores, "ca_bundle");
    c.timeoutMs = configuracaoNumerica(valores, "timeout_ms", 5000);
    c.tentativas = static_cast<int>(configuracaoNumerica(valores, "tentativas", 2));
    c.intervaloTentativasMs = configuracaoNumerica(valores, "intervalo_tentativas_ms", 2000);
    c.esperaConsultaMs = configuracaoNumerica(valores, "espera_consulta_ms", 2000);
    c.esperaFechamentoMs = configuracaoNumerica(valores, "espera_fechamento_ms", 3000);
    c.eventosPorLote = static_cast<int>(configuracaoNumerica(valores, "eventos_por_lote", 1));
    c.consultasPorLote = static_cast<int>(configuracaoNumerica(valores, "consultas_por_lote", 30));
    c.limiteRespostaBytes = static_cast<std::size_t>(std::max<long>(
        1024, configuracaoNumerica(valores, "limite_resposta_bytes",
                                   static_cast<long>(efdreinf::DefaultMaxAnswerBytes))));
    c.procuradores = listaDeCnpjs(configuracaoTexto(valores, "procurador_cnpj"));

    efdreinf::ClientConfig componente;
    componente.pfxPath = c.caminhoCertificado;
    componente.pfxPassword = c.senhaCertificado;
    componente.environment =
        c.ambiente == 0 ? efdreinf::Environment::Production : efdreinf::Environment::Restricted;
    componente.layout = efdreinf::layoutFromVersionCode(c.versao);
    componente.contributorType = 1;
    componente.contributorNumber = c.cnpj;
    componente.contributorNatJur = c.naturezaJuridica;
    componente.schemaFolder = c.pastaSchemas;
    componente.baseUrl = c.urlBase;
    componente.caBundle = c.caBundle;
    componente.timeoutMs = c.timeoutMs;
    componente.attempts = c.tentativas;
    componente.retryIntervalMs = c.intervaloTentativasMs;
    componente.maxAnswerBytes = c.limiteRespostaBytes;
    componente.authorisedSigners = c.procuradores;
    m_componente->configure(std::move(componente));
    m_config = std::move(c);
}

void TTransmissor::limparTransmissor() {
    m_componente->clearEvents();
    m_lote.clear();
}

void TTransmissor::adicionarEvento(efdreinf::Event evento) {
    m_componente->addEvent(std::move(evento));
}

bool TTransmissor::esperar(long milissegundos) const {
    if (m_acompanhamento && milissegundos > 0)
        m_acompanhamento->esperando(milissegundos);
    // Small steps, so that a cancel request does not wait for the whole pause.
    constexpr long Passo = 50;
    for (long restante = milissegundos; restante > 0; restante -= Passo) {
        if (m_acompanhamento && m_acompanhamento->cancelado())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(restante, Passo)));
    }
    return !(m_acompanhamento && m_acompanhamento->cancelado());
}

TTransmissor::Sessao::Sessao(AcompanhamentoTransmissao* acompanhamento)
    : m_trava(TTransmissor::getInstance().m_uso),
      m_anterior(TTransmissor::getInstance().m_acompanhamento) {
    TTransmissor::getInstance().m_acompanhamento = acompanhamento;
}

TTransmissor::Sessao::~Sessao() {
    TTransmissor::getInstance().m_acompanhamento = m_anterior;
}

void TTransmissor::registrar(IdReinf idEvento, const RegistroRetorno& retorno) {
    TGenericReinf& registro = TGenericReinf::getInstance();
    const bool aceitoAgora = retorno.situacao == SituacaoRfb::Autorizado &&
                             registro.situacaoEvento(idEvento) != SituacaoRfb::Autorizado;
    registro.atualizarEvento(idEvento, retorno);
    if (aceitoAgora)
        registro.cumprirAceite(idEvento);
    if (m_observador)
        m_observador(idEvento, retorno.situacao, retorno.protocolo);
}

int TTransmissor::enviarEvento(IdReinf idEvento) {
    if (m_componente->events().empty())
        return CodigoRetorno::SemResposta;
    // A cancel request stops before the next event leaves, never in the middle of one.
    if (m_acompanhamento && m_acompanhamento->cancelado())
        throw ErroFluxo(ErroFluxo::Tipo::Cancelado, ErroFluxo::MensagemCancelado);
    exigirContribuinteAceito(idEvento);
    const int resultado = enviarEConsultar(idEvento);
    if (m_acompanhamento)
        m_acompanhamento->eventoConcluido(idEvento);
    return resultado;
}

// The row's batch goes out: the one already committed when an earlier post got no deciding
// answer (same bytes, same Ids: the Receita answers with the original receipts), else a new
// signed batch, committed with its event Ids before it leaves.
efdreinf::Exchange TTransmissor::postarLote(IdReinf idEvento, IdReinf& idLote) {
    TGenericReinf& registro = TGenericReinf::getInstance();
    efdreinf::Exchange lote;
    if (auto pendente = registro.loteNaoDecidido(idEvento)) {
        idLote = pendente->idLote;
        lote.url = m_componente->receptionUrl();
        lote.requestXml = std::move(pendente->xml);
    } else {
        lote = m_componente->prepareBatch();
        std::vector<EventoDoLote> eventos;
        for (const efdreinf::SignedEvent& evento : lote.events)
            eventos.push_back({idEvento, evento.id, {}});
        idLote = registro.registrarLote(m_config.idApuracao, lote.requestXml, eventos);
    }
    return m_componente->post(std::move(lote));
}

// Every other event of the month needs the contributor's R-1000 accepted: while the month's
// R-1000 is in processing they would only be refused.
void TTransmissor::exigirContribuinteAceito(IdReinf idEvento) const {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select 1 from orvix_fis.reinf_evento e\n"
        "  join orvix_fis.reinf_evento c on c.id_reinf_apuracao = e.id_reinf_apuracao\n"
        " where e.id_reinf_evento = :id_reinf_evento and e.tipo_evento <> 'R1000'\n"
        "   and c.tipo_evento = 'R1000' and c.situacao_rfb = 'P'");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    if (!q->eof())
        throw ErroFluxo(ErroFluxo::Tipo::Aguardando,
                        descricaoRegistro(idEvento) +
                            "aguarda o aceite do R-1000 do contribuinte, ainda em processamento "
                            "na Receita: consulte a apuração e envie novamente.");
}

int TTransmissor::enviarEConsultar(IdReinf idEvento) {
    efdreinf::Exchange troca;
    IdReinf idLote = 0;
    try {
        troca = postarLote(idEvento, idLote);
    } catch (const ErroFluxo&) {
        throw;
    } catch (const std::exception& e) {
        // The row keeps its state; a batch that left may have been received and goes again
        // as it stands.
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        descricaoRegistro(idEvento) + e.what() +
                            (idLote ? " O lote pode ter sido recebido: o próximo envio o "
                                      "reenvia idêntico."
                                    : ""));
    }
    const long http = troca.response.status;
    if (layout2() && http == 422 && troca.answer && troca.answer->statusCode == "7")
        return registrarRecusaNaRecepcao(idEvento, troca);
    if (http < 200 || http >= 300)
        throw ErroFluxo(ErroFluxo::Tipo::Transporte,
                        descricaoRegistro(idEvento) + "a Receita não recebeu o lote (HTTP " +
                            std::to_string(http) + "). " +
                            TextoArmazenavel(troca.response.body.substr(0, 500)));

    const DateTime data = DataAtualServidor();
    const std::string ret = troca.response.body;
    const std::string protocolo = troca.answer ? troca.answer->protocoloEnvio : std::string();
    const size_t eventosNoRetorno = troca.answer ? troca.answer->events.size() : 0;
    if (eventosNoRetorno > 0 && !layout2())
        return registrarEventosDoLote(idEvento, troca);

    if (ret.empty())
        return CodigoRetorno::SemResposta;
    if (!protocolo.empty())
        TGenericReinf::getInstance().registrarProtocoloDoLote(idLote, protocolo);
    RegistroRetorno registro;
    registro.protocolo = protocolo;
    registro.mensagem = ret;
    registro.dhProcesso = data;
    registro.xmlEnvio = troca.requestXml;
    registro.xmlRetorno = ret;
    registro.situacaoAnterior = SituacaoRfb::NaoEnviado;
    // A row in processing must carry the protocol that lets a consultation complete it; an
    // answer without one decides nothing.
    registro.situacao =
        layout2() && !protocolo.empty() ? SituacaoRfb::EmProcessamento : SituacaoRfb::NaoEnviado;
    m_ultimoProtocolo = protocolo;
    m_ultimaDataProcessamento = DataOuHoje(data);
    std::exception_ptr falhaAoRegistrar;
    try {
        registrar(idEvento, registro);
    } catch (...) {
        falhaAoRegistrar = std::current_exception();
    }
    int resultado = CodigoRetorno::SemResposta;
    // A cancel during the pause leaves the row in processing with its protocol: a later
    // consultation completes it.
    if (!falhaAoRegistrar && layout2() && !protocolo.empty() &&
        esperar(m_config.esperaConsultaMs)) {
        try {
            const int consulta = consultar(idEvento, protocolo);
            if (consulta >= 0)
                resultado = consulta;
        } catch (const std::exception&) {
        }
    }
    if (falhaAoRegistrar)
        std::rethrow_exception(falhaAoRegistrar);
    return resultado;
}

int TTransmissor::registrarRecusaNaRecepcao(IdReinf idEvento, const efdreinf::Exchange& troca) {
    RegistroRetorno registro;
    for (const auto& o : troca.answer->occurrences)
        acrescentar(registro.mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);
    if (registro.mensagem.empty())
        registro.mensagem = troca.answer->statusDescription;
    registro.dhProcesso = DataAtualServidor();
    registro.xmlEnvio = troca.requestXml;
    registro.xmlRetorno = troca.response.body;
    registro.situacao = SituacaoRfb::NaoEnviado;
    registro.situacaoAnterior = SituacaoRfb::NaoEnviado;
    registro.decidido = true; // the batch was not received
    m_ultimoProtocolo.clear();
    m_ultimaDataProcessamento = DataOuHoje(registro.dhProcesso);
    registrar(idEvento, registro);
    return CodigoRetorno::Recusado;
}

int TTransmissor::registrarEventosDoLote(IdReinf idEvento, const efdreinf::Exchange& troca) {
    int resultado = CodigoRetorno::SemResposta;
    for (const auto& evento : troca.answer->events) {
        const efdreinf::ReturnEvent* total = evento.find("evtTotal");
        if (!total)
            continue;
        RegistroRetorno registro;
        registro.xmlEnvio = troca.requestXml;
        registro.xmlRetorno = troca.response.body;
        registro.situacao = SituacaoRfb::NaoEnviado;
        registro.decidido = true;
        if (total->tpEv.find("2099") != std::string::npos) {
            registro.protocolo = total->nrProtEntr;
            if (total->cdRetorno == "2")
                registro.situacao = SituacaoRfb::EmProcessamento;
        } else {
            registro.protocolo = total->nrRecArqBase;
            if (total->cdRetorno == "0") {
                registro.situacao = SituacaoRfb::Autorizado;
                registro.recibo = total->nrRecArqBase;
            }
        }
        for (const auto& o : total->ocorrencias)
            acrescentar(registro.mensagem, o.codResp + " - " + o.dscResp);
        registro.dhProcesso = dataDoRetorno(total->dhProcess);
        resultado = codigoRetorno(total->cdRetorno);
        m_ultimoProtocolo = registro.protocolo;
        m_ultimaDataProcessamento = DataOuHoje(registro.dhProcesso);
        registrar(idEvento, registro);
    }
    return resultado;
}

int TTransmissor::consultar(IdReinf idEvento, const std::string& numeroProtocolo) {
    std::string situacaoNoInicio, idEventoEnvio;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select situacao_rfb, coalesce(id_evento_envio, '') id_evento_envio\n"
            "  from orvix_fis.reinf_evento where id_reinf_evento = :id_reinf_evento");
        q->bind("id_reinf_evento", idEvento);
        q->open();
        if (!q->eof()) {
            situacaoNoInicio = q->field("situacao_rfb").asString();
            idEventoEnvio = q->field("id_evento_envio").asString();
        }
    }
    efdreinf::Exchange troca;
    try {
        troca = m_componente->consult(numeroProtocolo);
    } catch (const std::exception&) {
        return CodigoRetorno::SemResposta;
    }
    if (troca.response.status != 200 || !troca.answer)
        return CodigoRetorno::SemResposta;
    LeituraConsulta leitura = lerConsulta(*troca.answer, numeroProtocolo, layout2(), idEventoEnvio);
    if (leitura.registrar) {
        // A consultation's verdict decides the row; it is recorded over the state the row had
        // when the consultation began.
        leitura.registro.decidido = true;
        leitura.registro.situacaoAnterior = situacaoNoInicio;
        registrar(idEvento, leitura.registro);
    }
    return leitura.codigo;
}

TTransmissor::LeituraConsulta TTransmissor::lerConsulta(const efdreinf::Answer& resposta,
                                                        const std::string& numeroProtocolo,
                                                        bool layout2,
                                                        const std::string& idEventoEnvio) {
    LeituraConsulta l;
    RegistroRetorno& registro = l.registro;
    registro.protocolo = numeroProtocolo;

    // Reads one return event; false when it carries MS0008 (the row is left as it is).
    auto lerRetorno = [&](const efdreinf::ReturnEvent& r, const std::string& protocolo,
                          bool comLocal) {
        l.codigo = codigoRetorno(r.cdRetorno);
        registro.dhProcesso = dataDoRetorno(r.dhProcess);
        registro.protocolo = protocolo.empty() ? numeroProtocolo : protocolo;
        registro.situacao = situacaoDoRetorno(r.cdRetorno);
        // The event's own return is the Receita's verdict the returns viewer shows.
        if (!r.xml.empty())
            registro.xmlRetorno = r.xml;
        if (r.cdRetorno == "0" && !r.nrRecArqBase.empty())
            registro.recibo = r.nrRecArqBase;
        for (const auto& o : r.ocorrencias) {
            acrescentar(registro.mensagem,
                        o.codResp + " - " + o.dscResp + (comLocal ? " " + o.localErroAviso : ""));
            if (o.codResp == "MS0008")
                return false;
        }
        return true;
    };

    if (!layout2) {
        for (const efdreinf::ReturnEvent* r : resposta.allReturns())
            if (r->kind == "evtTotalContrib" && !lerRetorno(*r, r->nrProtEntr, false))
                return l;
        l.registrar = !registro.situacao.empty();
        return l;
    }

    const int status = codigoRetorno(resposta.statusCode);
    switch (status) {
    case 0:
        registro.situacao = SituacaoRfb::Autorizado;
        l.codigo = status;
        break;
    case 1: // still processing, whatever the description says
        registro.situacao = SituacaoRfb::EmProcessamento;
        l.codigo = CodigoRetorno::EmProcessamento;
        break;
    case 2:
        registro.situacao = SituacaoRfb::EmProcessamento;
        l.codigo = status;
        break;
    case 3:
        registro.situacao = SituacaoRfb::NaoEnviado;
        l.codigo = status;
        break;
    default: // 8, 9, 99: the consultation itself failed
        return l;
    }
    registro.dhProcesso = dataDoRetorno(resposta.dhRecepcao);
    if (!resposta.protocoloEnvio.empty())
        registro.protocolo = resposta.protocoloEnvio;
    // In a batch of several events each row reads only its own return: the batch's
    // occurrences and a neighbour's verdict are not its own.
    const bool soDoEvento = !idEventoEnvio.empty() && !resposta.events.empty();
    if (!soDoEvento)
        for (const auto& o : resposta.occurrences)
            acrescentar(registro.mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);

    bool retornado = false;
    for (const auto& evento : resposta.events) {
        if (soDoEvento && evento.id != idEventoEnvio)
            continue;
        retornado = true;
        for (const std::string tipo : {"evtTotal", "evtRet", "evtTotalContrib", "evtRetCons"}) {
            const efdreinf::ReturnEvent* r = evento.find(tipo);
            if (!r)
                continue;
            const bool porLote = tipo == "evtRet" || tipo == "evtRetCons";
            if (!lerRetorno(*r, porLote ? r->nrProtLote : r->nrProtEntr, true))
                return l;
        }
    }
    if (soDoEvento && !retornado && status != 1) {
        l.codigo = CodigoRetorno::SemResposta; // processed without this event: decides nothing
        return l;
    }
    l.registrar = true;
    return l;
}

std::string TTransmissor::tipoClassificacaoTributaria(const std::string& tipo) {
    static const std::set<int> validos{0,  1,  2,  3,  4,  6,  7,  8,  10, 11,
                                       13, 14, 21, 22, 60, 70, 80, 85, 99};
    int numero = -1;
    try {
        numero = std::stoi(tipo);
    } catch (const std::exception&) {
    }
    if (!validos.count(numero))
        throw std::runtime_error("Classificação tributária '" + tipo +
                                 "' não existe no leiaute do EFD-Reinf.");
    return (numero < 10 ? "0" : "") + std::to_string(numero);
}

std::string TTransmissor::indicativoDeSuspencao(int tipo) {
    // Every code of the official table, deposits (2 and 3) included.
    static const std::set<int> validos{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 90, 92};
    if (!validos.count(tipo))
        throw std::runtime_error("Indicativo de suspensão " + std::to_string(tipo) +
                                 " não existe no leiaute do EFD-Reinf.");
    return (tipo < 10 ? "0" : "") + std::to_string(tipo);
}

// ---- Batch mode -----------------------------------------------------------------------------

namespace {

std::string descricaoLote(IdReinf idLote) {
    return "Lote " + std::to_string(idLote) + ": ";
}

std::string ocorrenciasDoLote(const efdreinf::Answer& resposta) {
    std::string mensagem;
    for (const auto& o : resposta.occurrences)
        acrescentar(mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);
    return mensagem.empty() ? resposta.statusDescription : mensagem;
}

} // namespace

std::size_t TTransmissor::eventosPorLote(int pedido) const {
    if (!layout2())
        return 1; // layout 1.x answers one event per batch
    const int porLote = pedido > 0 ? pedido : m_config.eventosPorLote;
    return static_cast<std::size_t>(
        std::clamp<int>(porLote, 1, static_cast<int>(efdreinf::MaxEventsAsyncBatch)));
}

void TTransmissor::pararSeCancelado() const {
    if (m_acompanhamento && m_acompanhamento->cancelado())
        throw ErroFluxo(ErroFluxo::Tipo::Cancelado, ErroFluxo::MensagemCancelado);
}

void TTransmissor::adicionarAoLote(IdReinf idEvento, efdreinf::Event evento) {
    if (m_lote.empty())
        exigirContribuinteAceito(idEvento);
    try {
        m_lote.emplace_back(idEvento, m_componente->sign(evento));
    } catch (const ErroFluxo&) {
        throw;
    } catch (const std::exception& e) {
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        descricaoRegistro(idEvento) + e.what());
    }
}

void TTransmissor::enviarLote(std::vector<LoteNoAr>& noAr) {
    if (m_lote.empty())
        return;
    pararSeCancelado();
    std::vector<efdreinf::SignedEvent> assinados;
    std::vector<EventoDoLote> eventos;
    for (auto& [idEvento, assinado] : m_lote) {
        eventos.push_back({idEvento, assinado.id, assinado.xml});
        assinados.push_back(std::move(assinado));
    }
    m_lote.clear();
    efdreinf::Exchange pedido = m_componente->prepareBatch(std::move(assinados));
    LoteEnviado lote;
    lote.idLote =
        TGenericReinf::getInstance().registrarLote(m_config.idApuracao, pedido.requestXml, eventos);
    lote.xml = std::move(pedido.requestXml);
    postarLoteGuardado(lote, noAr);
}

void TTransmissor::reenviarLote(IdReinf idLote, std::vector<LoteNoAr>& noAr) {
    pararSeCancelado();
    const std::vector<IdReinf> eventos = TGenericReinf::getInstance().eventosDoLote(idLote);
    if (!eventos.empty())
        exigirContribuinteAceito(eventos.front());
    if (auto lote = TGenericReinf::getInstance().loteGuardado(idLote))
        postarLoteGuardado(*lote, noAr);
}

void TTransmissor::postarLoteGuardado(const LoteEnviado& lote, std::vector<LoteNoAr>& noAr) {
    efdreinf::Exchange pedido;
    pedido.url = m_componente->receptionUrl();
    pedido.requestXml = lote.xml;
    efdreinf::Exchange troca;
    try {
        troca = m_componente->post(std::move(pedido));
    } catch (const std::exception& e) {
        // Its rows keep the mark: the next send posts these bytes again.
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        descricaoLote(lote.idLote) + e.what() +
                            " O lote pode ter sido recebido: o próximo envio o reenvia idêntico.");
    }
    registrarRecepcaoDoLote(lote.idLote, troca, noAr);
}

// The reception answer goes on every row of the batch at once, as the one-event send records
// it on its row: received (P with the protocol), refused at reception (NE with the batch's
// occurrences, signed anew next time), or unreadable (the mark stays).
void TTransmissor::registrarRecepcaoDoLote(IdReinf idLote, const efdreinf::Exchange& troca,
                                           std::vector<LoteNoAr>& noAr) {
    const long http = troca.response.status;
    const bool recusado = http == 422 && troca.answer && troca.answer->statusCode == "7";
    if (!recusado && (http < 200 || http >= 300))
        throw ErroFluxo(ErroFluxo::Tipo::Transporte,
                        descricaoLote(idLote) + "a Receita não recebeu o lote (HTTP " +
                            std::to_string(http) + "). " +
                            TextoArmazenavel(troca.response.body.substr(0, 500)));
    const std::string protocolo =
        !recusado && troca.answer ? troca.answer->protocoloEnvio : std::string();
    std::string situacao = SituacaoRfb::NaoEnviado;
    std::string mensagem = TextoArmazenavel(troca.response.body);
    if (recusado)
        mensagem = ocorrenciasDoLote(*troca.answer);
    else if (!protocolo.empty())
        situacao = SituacaoRfb::EmProcessamento;
    const bool decidido = recusado || !protocolo.empty();
    const DateTime data = DataAtualServidor();
    if (!protocolo.empty())
        TGenericReinf::getInstance().registrarProtocoloDoLote(idLote, protocolo);
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_evento\n"
        "   set situacao_rfb = :situacao_rfb, mensagem = :mensagem, xml_retorno = :xml_retorno,\n"
        "       numero_protocolo = coalesce(:numero_protocolo, numero_protocolo),\n"
        "       data_transmissao = :data_transmissao,\n"
        "       possivelmente_recebido = possivelmente_recebido and not :decidido\n"
        " where id_reinf_lote = :id_reinf_lote and situacao_rfb = 'NE' and possivelmente_recebido\n"
        "returning id_reinf_evento");
    q->bind("situacao_rfb", situacao)
        .bind("mensagem", TextoArmazenavel(mensagem))
        .bind("xml_retorno", TextoArmazenavel(troca.response.body))
        .bind("numero_protocolo", textoOuNulo(protocolo))
        .bind("data_transmissao", DataOuHoje(data))
        .bind("decidido", decidido)
        .bind("id_reinf_lote", idLote);
    q->open();
    std::vector<IdReinf> registrados;
    for (; !q->eof(); q->next())
        registrados.push_back(q->field("id_reinf_evento").asInteger());
    if (registrados.empty())
        throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                        descricaoLote(idLote) +
                            "os eventos foram alterados por outra estação durante a comunicação "
                            "com a Receita; a resposta não foi gravada. Consulte a apuração.");
    m_ultimoProtocolo = protocolo;
    m_ultimaDataProcessamento = DataOuHoje(data);
    for (IdReinf id : registrados)
        if (m_observador)
            m_observador(id, situacao, protocolo);
    if (!protocolo.empty())
        noAr.push_back({idLote, protocolo});
    else if (recusado)
        concluirEventos(registrados);
}

TTransmissor::EstadoLote TTransmissor::consultarLote(const LoteNoAr& lote) {
    efdreinf::Exchange troca;
    try {
        troca = m_componente->consult(lote.protocolo);
    } catch (const std::exception&) {
        return EstadoLote::SemResposta;
    }
    if (troca.response.status != 200 || !troca.answer)
        return EstadoLote::SemResposta;
    const std::string& status = troca.answer->statusCode;
    if (status == "1")
        return EstadoLote::EmProcessamento;
    if (status != "0" && status != "2" && status != "3")
        return EstadoLote::SemResposta; // the consultation itself failed
    registrarLinhasDoLote(lote, *troca.answer);
    return EstadoLote::Processado;
}

// Every row of a processed batch by its own return, in one transaction: either the whole
// batch's verdicts are recorded or none, and the rows stay in processing for a later
// consultation.
void TTransmissor::registrarLinhasDoLote(const LoteNoAr& lote, const efdreinf::Answer& resposta) {
    TGenericReinf& registro = TGenericReinf::getInstance();
    struct Linha {
        IdReinf id;
        std::string idXml;
        EnumTipoEvento tipo;
    };
    std::vector<Linha> linhas;
    {
        auto q = registro.getDataSet(
            "select id_reinf_evento, coalesce(id_evento_envio, '') id_evento_envio,\n"
            "       tipo_evento\n"
            "  from orvix_fis.reinf_evento\n"
            " where id_reinf_lote = :id_reinf_lote and situacao_rfb = 'P'\n"
            " order by id_reinf_evento");
        q->bind("id_reinf_lote", lote.idLote);
        q->open();
        for (; !q->eof(); q->next())
            linhas.push_back({q->field("id_reinf_evento").asInteger(),
                              q->field("id_evento_envio").asString(),
                              TipoEventoDeTexto(q->field("tipo_evento").asString())});
    }
    struct Registrado {
        IdReinf id;
        std::string situacao;
    };
    std::vector<Registrado> registrados;
    ExecutarEmTransacao([&] {
        registrados.clear();
        for (const Linha& linha : linhas) {
            LeituraConsulta leitura = lerConsulta(resposta, lote.protocolo, true, linha.idXml);
            if (!leitura.registrar)
                continue;
            leitura.registro.decidido = true;
            leitura.registro.situacaoAnterior = SituacaoRfb::EmProcessamento;
            registro.atualizarEvento(linha.id, leitura.registro);
            if (leitura.registro.situacao == SituacaoRfb::Autorizado &&
                TGenericReinf::temDeverDeAceite(linha.tipo))
                registro.cumprirAceite(linha.id);
            registrados.push_back({linha.id, leitura.registro.situacao});
        }
    });
    std::vector<IdReinf> ids;
    for (const Registrado& r : registrados) {
        if (m_observador)
            m_observador(r.id, r.situacao, lote.protocolo);
        ids.push_back(r.id);
    }
    concluirEventos(ids);
}

void TTransmissor::concluirEventos(const std::vector<IdReinf>& idsEventos) {
    if (m_acompanhamento)
        for (IdReinf id : idsEventos)
            m_acompanhamento->eventoConcluido(id);
}

void TTransmissor::acompanharLotes(std::vector<LoteNoAr> lotes) {
    for (int rodada = 0; !lotes.empty() && rodada < std::max(1, m_config.consultasPorLote);
         ++rodada) {
        // Later rounds pause a little even with the wait at zero: the Receita needs the time.
        constexpr long PausaMinimaEntreRodadas = 50;
        const long espera = rodada == 0
                                ? m_config.esperaConsultaMs
                                : std::max(m_config.esperaConsultaMs, PausaMinimaEntreRodadas);
        if (!esperar(espera))
            throw ErroFluxo(ErroFluxo::Tipo::Cancelado, ErroFluxo::MensagemCancelado);
        std::vector<LoteNoAr> restantes;
        bool respondeu = false;
        for (const LoteNoAr& lote : lotes) {
            const EstadoLote estado = consultarLote(lote);
            respondeu = respondeu || estado != EstadoLote::SemResposta;
            if (estado != EstadoLote::Processado)
                restantes.push_back(lote);
        }
        lotes = std::move(restantes);
        if (!respondeu)
            break; // the Receita is not answering: a later consultation completes them
    }
    for (const LoteNoAr& lote : lotes)
        concluirEventos(TGenericReinf::getInstance().eventosDoLote(lote.idLote));
}
