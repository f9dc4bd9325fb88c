/*
 * Carries out what an acceptance by the Receita obliges, and works out an assessment's situation
 * from its stored closing rows. A row's pending duty is claimed and fulfilled in one transaction:
 * a failure rolls the claim back and writes the reason on the still-pending row, and the next send
 * or consultation retries it. The R-2000 series is closed by R-2099 and reopened by R-2098; the
 * R-4000 series uses R-4099 for both, told apart by the row's referencia. The situation helpers
 * read the latest closing row of each series and write a derived situation to reinf_apuracao.
 * Reopening also depends on them, since a series still closed at the Receita blocks it.
 */
#include "reinf/U_EstadoFechamento.h"

#include "datalayer/database.h"
#include "reinf/U_TiposEvento.h"
#include "routines/U_Orvix.h"

#include <algorithm>

using orvix::data::Query;

namespace {

// Both helpers forward to the TGenericReinf singleton; abrirDaApuracao takes the assessment id for
// the :id_reinf_apuracao parameter.
std::unique_ptr<Query> getDataSet(const std::string& sql) {
    return TGenericReinf::getInstance().getDataSet(sql);
}

std::unique_ptr<Query> abrirDaApuracao(const std::string& sql, IdReinf idApuracao) {
    return TGenericReinf::getInstance().abrirDaApuracao(sql, idApuracao);
}

} // namespace

// ---- What an acceptance obliges -------------------------------------------------------------

namespace {

// Package procedure that releases an excluded event of the type, by the accepted R-9000 row.
std::string procedimentoLiberacao(EnumTipoEvento excluido) {
    // Only these excluded types have a release procedure; any other type yields an empty name, and
    // the R-9000 duty then does nothing. If the type text is R2010, the name becomes
    // pkg_reinf_apuracao.liberarr2010excluido.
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

// Claims the row's pending duty: cleared by the transaction that fulfils it, so a rollback (a
// failure, a process stopped) leaves it pending, and two claims never both see it.
constexpr const char* SqlReservarDever =
    "update orvix_fis.reinf_evento e\n"
    "   set dever_aceite_pendente = false, falha_dever_aceite = null,\n"
    "       mensagem = case when e.mensagem = e.falha_dever_aceite then null else e.mensagem end\n"
    " where e.id_reinf_evento = :id_reinf_evento and e.dever_aceite_pendente\n"
    "returning e.tipo_evento, e.id_reinf_apuracao, coalesce(e.referencia, '') referencia,\n"
    "       coalesce((select x.tipo_evento from orvix_fis.reinf_evento x\n"
    "                  where x.id_reinf_evento = e.id_reinf_evento_referencia), '') "
    "tipo_excluido";

// The R-1000 duty: once accepted, the contributor's validity period becomes the authorized one.
constexpr const char* SqlValidadeAutorizada =
    "update orvix_fis.reinf_apuracao\n"
    "   set validade_inicial_autorizada = validade_inicial_contribuinte\n"
    "      ,validade_final_autorizada = validade_final_contribuinte\n"
    " where id_reinf_apuracao = :id_reinf_apuracao";

// The duty stays pending; the row says what could not be done and why.
constexpr const char* SqlFalhaDever =
    "update orvix_fis.reinf_evento\n"
    "   set falha_dever_aceite = :falha, mensagem = :falha\n"
    " where id_reinf_evento = :id_reinf_evento and dever_aceite_pendente";

// The failure is read as an empty string when the duty has not failed yet.
constexpr const char* SqlDeveresPendentes =
    "select id_reinf_evento, coalesce(falha_dever_aceite, '') falha\n"
    "  from orvix_fis.reinf_evento\n"
    " where id_reinf_apuracao = :id_reinf_apuracao and dever_aceite_pendente\n"
    " order by id_reinf_evento";

// Names the task in the failure message; any other type, such as R-2099 or R-4099, reads as a
// reopening or a situation update, depending on the flag.
std::string descricaoDever(EnumTipoEvento tipo, bool reabertura) {
    switch (tipo) {
    case teR1000:
        return "o registro da validade autorizada do contribuinte";
    case teR9000:
        return "a liberação do evento excluído para nova apuração";
    case teR2098:
        return "a reabertura da apuração";
    default:
        return reabertura ? "a reabertura da apuração" : "a atualização da situação da apuração";
    }
}

// Runs inside the transaction that claimed the duty, so anything it raises also rolls the claim
// back. Types that are not listed here have nothing to do.
void cumprirDever(IdReinf idEvento, IdReinf apuracao, EnumTipoEvento tipo, bool reabertura,
                  const std::string& excluido) {
    switch (tipo) {
    case teR1000: {
        auto u = getDataSet(SqlValidadeAutorizada);
        u->bind("id_reinf_apuracao", apuracao);
        u->execSql();
        break;
    }
    case teR9000: {
        // The excluded type is empty when the R-9000 row references no row, and then nothing is
        // released.
        const std::string liberacao =
            excluido.empty() ? std::string() : procedimentoLiberacao(TipoEventoDeTexto(excluido));
        if (liberacao.empty())
            break;
        orvix::data::StoredProc proc(liberacao);
        proc.bind("p_id_reinf_evento", idEvento);
        proc.execProc();
        break;
    }
    case teR2099:
        TEstadoFechamento::atualizarSituacaoPelosFechamentos(apuracao);
        break;
    // An R-4099 both closes and reopens the R-4000 series, so the row's referencia picks the duty.
    case teR4099:
        if (reabertura)
            TEstadoFechamento::concluirReabertura(apuracao);
        else
            TEstadoFechamento::atualizarSituacaoPelosFechamentos(apuracao);
        break;
    case teR2098:
        TEstadoFechamento::concluirReabertura(apuracao);
        break;
    default:
        break;
    }
}

// Read twice by cumprirDeveresPendentes, before and after the retries, so the second read reflects
// each new failure.
std::vector<TEstadoFechamento::DeverPendente> lerDeveresPendentes(IdReinf idApuracao) {
    std::vector<TEstadoFechamento::DeverPendente> deveres;
    auto q = abrirDaApuracao(SqlDeveresPendentes, idApuracao);
    for (; !q->eof(); q->next())
        deveres.push_back({q->field("id_reinf_evento").asInteger(), q->field("falha").asString()});
    return deveres;
}

} // namespace

bool TEstadoFechamento::temDeverDeAceite(EnumTipoEvento tipo) {
    return TemDeverDeAceite(tipo);
}

// tipo starts as R-1000 only so that a failure raised before the row is read still yields a
// message. The method returns true also when nothing was pending, which means the duty was
// fulfilled earlier or is held by another claim.
bool TEstadoFechamento::cumprirAceite(IdReinf idEvento) {
    EnumTipoEvento tipo = teR1000;
    bool reabertura = false;
    try {
        ExecutarEmTransacao([&] {
            auto q = getDataSet(SqlReservarDever);
            q->bind("id_reinf_evento", idEvento);
            q->open();
            // Returning from the lambda ends the transaction with no change made.
            if (q->eof())
                return; // nothing pending: fulfilled already
            tipo = TipoEventoDeTexto(q->field("tipo_evento").asString());
            reabertura = q->field("referencia").asString() == ReferenciaReabertura;
            cumprirDever(idEvento, q->field("id_reinf_apuracao").asInteger(), tipo, reabertura,
                         q->field("tipo_excluido").asString());
        });
        return true;
    } catch (const std::exception& e) {
        // The acceptance stays recorded and the duty pending for the next send or consultation.
        const std::string falha = "Evento " + TipoEventoTexto(tipo) + " (registro " +
                                  std::to_string(idEvento) + "): aceito pela Receita, mas " +
                                  descricaoDever(tipo, reabertura) + " falhou: " + e.what() +
                                  " A tarefa fica pendente e é refeita no próximo envio ou "
                                  "consulta.";
        // This runs after the rollback, so the duty is pending again and the where clause matches.
        // The text goes into both falha_dever_aceite and mensagem so that a later claim clears
        // mensagem only while it still holds this failure. An exception from this update itself
        // propagates to the caller.
        auto u = getDataSet(SqlFalhaDever);
        u->bind("falha", TextoArmazenavel(falha)).bind("id_reinf_evento", idEvento);
        u->execSql();
        return false;
    }
}

std::vector<TEstadoFechamento::DeverPendente>
TEstadoFechamento::cumprirDeveresPendentes(IdReinf idApuracao) {
    // Each duty gets one attempt. A failure is recorded on its row and does not stop the loop; the
    // duties still pending are returned with their latest failure text.
    for (const DeverPendente& dever : lerDeveresPendentes(idApuracao))
        cumprirAceite(dever.idEvento);
    return lerDeveresPendentes(idApuracao);
}

std::vector<TEstadoFechamento::DeverPendente>
TEstadoFechamento::deveresPendentes(IdReinf idApuracao) {
    return lerDeveresPendentes(idApuracao);
}

// ---- Situation of an assessment from its stored closing rows -------------------------------

namespace {

// Rows of alias `a` that close (or reopen) the series.
std::string filtroSerie(SerieFechamento serie, bool reabertura, const std::string& a) {
    // With serie R4000, reabertura false and alias f, this gives f.tipo_evento = 'R4099' and
    // coalesce(f.referencia, '') <> '…', with ReferenciaReabertura quoted after it, so an R-4099
    // with a null referencia counts as a closing.
    if (serie == SerieFechamento::R2000)
        return a + ".tipo_evento = '" + (reabertura ? "R2098" : "R2099") + "'";
    return a + ".tipo_evento = 'R4099' and coalesce(" + a + ".referencia, '') " +
           (reabertura ? "=" : "<>") + " '" + ReferenciaReabertura + "'";
}

// Builds the quoted, comma-separated list for an SQL in clause: two types whose texts are A and B
// give 'A', 'B'.
std::string tiposDaSerie(SerieFechamento serie) {
    std::string lista;
    for (EnumTipoEvento tipo : TiposEnviadosDaSerie(serie))
        lista += (lista.empty() ? "'" : ", '") + TipoEventoTexto(tipo) + "'";
    return lista;
}

// The latest closing is the one with the highest row id, not the latest transmission date.
std::unique_ptr<Query> ultimoFechamento(IdReinf idApuracao, SerieFechamento serie) {
    return abrirDaApuracao("select f.id_reinf_evento, f.situacao_rfb, f.data_transmissao\n"
                           "  from orvix_fis.reinf_evento f\n"
                           " where f.id_reinf_apuracao = :id_reinf_apuracao and " +
                               filtroSerie(serie, false, "f") +
                               "\n order by f.id_reinf_evento desc limit 1",
                           idApuracao);
}

// Anything neither authorized nor in processing counts as refused, including a closing never sent.
int codigoDaSituacao(const std::string& situacaoRfb) {
    if (situacaoRfb == SituacaoRfb::Autorizado)
        return CodigoRetorno::Aceito;
    if (situacaoRfb == SituacaoRfb::EmProcessamento)
        return CodigoRetorno::EmProcessamento;
    return CodigoRetorno::Recusado;
}

// The exists wrapper always returns exactly one row, so the field can be read without an eof
// check.
bool existe(const std::string& sql, IdReinf idApuracao) {
    return abrirDaApuracao("select exists (" + sql + ") sim", idApuracao)->field("sim").asBoolean();
}

// An empty string when the assessment row is missing; it then matches no situation the callers
// test for.
std::string situacaoGravada(IdReinf idApuracao) {
    auto q =
        abrirDaApuracao("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = "
                        ":id_reinf_apuracao",
                        idApuracao);
    return q->eof() ? std::string() : q->field("situacao").asString();
}

constexpr SerieFechamento Series[] = {SerieFechamento::R2000, SerieFechamento::R4000};

} // namespace

int TEstadoFechamento::situacaoFechamento(IdReinf idApuracao, SerieFechamento serie) {
    auto q = ultimoFechamento(idApuracao, serie);
    // SemResposta here means no closing row was ever stored for the series.
    return q->eof() ? CodigoRetorno::SemResposta
                    : codigoDaSituacao(q->field("situacao_rfb").asString());
}

bool TEstadoFechamento::fechamentoExigido(IdReinf idApuracao, SerieFechamento serie) {
    // A closing is required once a closing row exists, or once any event of the series' types is
    // live, meaning no other row references it.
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

// A series counts as closed at the Receita when its latest closing is authorized and no authorized
// reopening row has a higher id.
bool TEstadoFechamento::serieFechadaNaReceita(IdReinf idApuracao, SerieFechamento serie) {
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

TEstadoFechamento::SituacaoCalculada
TEstadoFechamento::situacaoPelosFechamentos(IdReinf idApuracao) {
    // A required series with no closing row counts as refused. For example, R-2000 accepted with
    // R-4000 in processing gives EmProcessamento, while R-2000 accepted with R-4000 refused gives
    // Fechado. The date kept is the latest transmission among the series' latest closings.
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
TEstadoFechamento::SituacaoCalculada TEstadoFechamento::situacaoSemFechamento(IdReinf idApuracao) {
    // Counts ignore R-9000 rows and rows some other row references, so only live events decide. NE
    // marks a row not sent and P a row in processing.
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
    // Any row in processing wins. Enviado needs at least one live event and none unsent, so a
    // month with no events stays Fechado.
    calculada.situacao =
        q->field("em_processamento").asInteger() > 0 ? SituacaoApuracao::EmProcessamento
        : q->field("eventos").asInteger() > 0 && q->field("nao_enviados").asInteger() == 0
            ? SituacaoApuracao::Enviado
            : SituacaoApuracao::Fechado;
    return calculada;
}

std::string TEstadoFechamento::atualizarSituacaoPelosFechamentos(IdReinf idApuracao) {
    const std::string atual = situacaoGravada(idApuracao);
    // Only an assessment stored as Fechado or EmProcessamento is recalculated; any other stored
    // situation is returned unchanged.
    if (atual != SituacaoApuracao::Fechado && atual != SituacaoApuracao::EmProcessamento)
        return atual;
    const SituacaoCalculada calculada = situacaoPelosFechamentos(idApuracao);
    const bool transmitida = calculada.situacao != SituacaoApuracao::Fechado;
    // A write is skipped only when the result is Fechado and matches the stored situation. A
    // transmitted result rewrites the transmitting user and date each time, the date going through
    // DataOuHoje.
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

IdReinf TEstadoFechamento::ultimaReabertura(IdReinf idApuracao, SerieFechamento serie) {
    auto q = getDataSet("select max(r.id_reinf_evento) id from orvix_fis.reinf_evento r\n"
                        " where r.id_reinf_apuracao = :id_reinf_apuracao and " +
                        filtroSerie(serie, true, "r"));
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    // 0 when the series has no reopening row.
    return q->field("id").isNull() ? 0 : q->field("id").asInteger();
}

bool TEstadoFechamento::concluirReabertura(IdReinf idApuracao) {
    const std::string atual = situacaoGravada(idApuracao);
    // Reopening proceeds only from Fechado or Enviado; the method returns true only when it
    // reopened the assessment.
    if (atual != SituacaoApuracao::Fechado && atual != SituacaoApuracao::Enviado)
        return false;
    for (SerieFechamento serie : Series)
        if (serieFechadaNaReceita(idApuracao, serie))
            return false;
    // A reopening row of either series still in processing blocks the reopening until its verdict
    // arrives.
    if (existe("select 1 from orvix_fis.reinf_evento r\n"
               " where r.id_reinf_apuracao = :id_reinf_apuracao and r.situacao_rfb = 'P'\n"
               "   and ((" +
                   filtroSerie(SerieFechamento::R2000, true, "r") + ") or (" +
                   filtroSerie(SerieFechamento::R4000, true, "r") + "))",
               idApuracao))
        return false;
    // The package procedure and the reset to AB, with closing and transmission data cleared,
    // commit together or not at all.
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
