/*
 * Implements each reinf-cli command as a short run over TFluxoApuracao for one assessment id. A
 * command that changes the assessment builds the workflow with the Impressora observer, which
 * prints progress to the same stream, runs one operation, and then reprints the assessment through
 * mostrarEventos. The code that mostrarEventos derives from the event rows becomes the command's
 * result. After send and consult, mostrarTransmissao also reports closings that were not sent. Bad
 * input inside a command is thrown as ErroDeUso carrying its exit code, and saidaDoErro maps
 * workflow error kinds to exit codes.
 */
#include "tools/reinf-cli/comandos.h"

#include "datalayer/query.h"

#include <iomanip>
#include <ostream>

using orvix::data::Query;

namespace reinfcli {

namespace {

// Keeps the text up to the first CR or LF; when there is no line break, find_first_of returns npos
// and the whole text is kept. Beyond limite characters it cuts and appends "...": a 150-character
// message prints its first 100 characters followed by "...".
std::string primeiraLinha(const std::string& texto, size_t limite = 100) {
    std::string linha = texto.substr(0, texto.find_first_of("\r\n"));
    return linha.size() > limite ? linha.substr(0, limite) + "..." : linha;
}

// Turns any parse exception into an ErroDeUso with code Uso, so a mistyped type is reported as a
// command-line error. Without this it would reach main's generic std::exception handler and be
// classified as a workflow failure.
EnumTipoEvento tipoDaLinha(const std::string& tipo) {
    try {
        return TipoEventoDeTexto(tipo);
    } catch (const std::exception&) {
        throw ErroDeUso{Uso, "Tipo de evento inválido: " + tipo};
    }
}

} // namespace

// Transporte breaks out to the final return, so transport failures and any kind not listed here
// all end as Falha (exit 1).
Saida saidaDoErro(ErroFluxo::Tipo tipo) {
    switch (tipo) {
    case ErroFluxo::Tipo::Situacao:
        return Recusado;
    case ErroFluxo::Tipo::Banco:
        return FalhaBanco;
    case ErroFluxo::Tipo::Certificado:
        return FalhaCertificado;
    case ErroFluxo::Tipo::Schema:
        return EventoInvalido;
    case ErroFluxo::Tipo::Recusa:
        return EventosComErro;
    case ErroFluxo::Tipo::Cancelado:
        return Cancelado;
    case ErroFluxo::Tipo::Aguardando:
        return EmProcessamento;
    case ErroFluxo::Tipo::Transporte:
        break;
    }
    return Falha;
}

// Prints every step of an operation as it happens.
class Comandos::Impressora : public ObservadorFluxo {
public:
    explicit Impressora(std::ostream& out) : m_out(out) {}
    // Evento steps are indented two spaces beneath the other steps. std::endl flushes each line,
    // so progress appears while a long send or consult is still running.
    void progresso(const ProgressoFluxo& passo) override {
        if (passo.etapa == ProgressoFluxo::Etapa::Espera)
            return; // the waits are short and many: the events say enough
        m_out << (passo.etapa == ProgressoFluxo::Etapa::Evento ? "  " : "") << passo.texto
              << std::endl;
    }

private:
    std::ostream& m_out;
};

// Commands and progress lines share one stream, so progress appears in order with the event table
// printed after it.
Comandos::Comandos(std::ostream& saida)
    : m_out(saida), m_impressora(std::make_unique<Impressora>(saida)) {}

// Defaulted here rather than in the header because Impressora is only declared there, and
// unique_ptr needs the complete type where it is destroyed.
Comandos::~Comandos() = default;

// Prints the assessment's situation and then one row per event, ordered by id. The document column
// shows the receipt number, or else the protocol number, or else nothing. An event is marked
// excluded when another event references it. The result is EventosComErro if any live event is NE
// with a message, otherwise EmProcessamento if any is P, otherwise Ok.
Saida Comandos::mostrarEventos(IdReinf apuracao) {
    TFluxoApuracao fluxo(apuracao);
    const std::string situacaoApuracao = fluxo.situacao();
    auto q = ConsultaApuracao(
        "select e.tipo_evento, e.id_reinf_evento, e.situacao_rfb,\n"
        "       coalesce(e.numero_recibo, e.numero_protocolo, '') documento,\n"
        "       coalesce(e.mensagem, '') mensagem, e.dever_aceite_pendente,\n"
        "       exists (select 1 from orvix_fis.reinf_evento r\n"
        "                where r.id_reinf_evento_referencia = e.id_reinf_evento) excluido\n"
        "  from orvix_fis.reinf_evento e\n"
        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
        " order by e.id_reinf_evento",
        apuracao);
    bool comErro = false, emProcessamento = false;
    m_out << "Apuração " << apuracao << ", situação " << situacaoApuracao << "\n";
    for (; !q->eof(); q->next()) {
        const std::string situacao = q->field("situacao_rfb").asString();
        const bool excluido = q->field("excluido").asBoolean();
        const std::string mensagem = q->field("mensagem").asString();
        // Fixed-width columns: type 6, id 8, situation 3. std::left stays set on the stream, so
        // every later setw in the row also pads on the right.
        m_out << "  " << std::left << std::setw(6) << q->field("tipo_evento").asString()
              << std::setw(8) << q->field("id_reinf_evento").asString() << std::setw(3) << situacao
              << " " << q->field("documento").asString() << (excluido ? " (excluído)" : "");
        // A refused event (NE with a message) shows the first line of that message. Only when that
        // does not apply is the pending acceptance task shown, together with its message if there
        // is one.
        if (situacao == "NE" && !mensagem.empty())
            m_out << "\n      " << primeiraLinha(mensagem);
        else if (q->field("dever_aceite_pendente").asBoolean())
            m_out << "\n      tarefa do aceite pendente"
                  << (mensagem.empty() ? "" : ": " + primeiraLinha(mensagem));
        m_out << "\n";
        // Excluded events are printed but do not count toward the exit code, so a refused event
        // that was later excluded does not keep the command failing.
        if (excluido)
            continue;
        comErro = comErro || (situacao == "NE" && !mensagem.empty());
        emProcessamento = emProcessamento || situacao == "P";
    }
    // An error outranks processing: one NE event with a message plus one P event gives
    // EventosComErro (4), not EmProcessamento (5).
    return comErro ? EventosComErro : emProcessamento ? EmProcessamento : Ok;
}

// After a send or a consultation, a period still closed has closings that did not go out.
Saida Comandos::mostrarTransmissao(IdReinf apuracao) {
    // Only an Ok result can become FechamentoPendente. The situation is read again through a new
    // TFluxoApuracao after the events were printed, so it reflects what the send or consult just
    // stored.
    const Saida saida = mostrarEventos(apuracao);
    if (saida == Ok && TFluxoApuracao(apuracao).situacao() == SituacaoApuracao::Fechado)
        return FechamentoPendente;
    return saida;
}

Saida Comandos::situacao(IdReinf apuracao) {
    return mostrarEventos(apuracao);
}

// The left join keeps assessments that have no events, whose counts are all zero. Each filtered
// count tallies the events of one RFB situation. The result is always Ok, even when the company
// has no assessments and only the header is printed.
Saida Comandos::listar(long long codigoEmpresa) {
    auto q = std::make_unique<Query>(
        "data_base",
        "select a.id_reinf_apuracao, to_char(a.data_inicial, 'mm/yyyy') periodo, a.situacao,\n"
        "       count(e.id_reinf_evento) eventos,\n"
        "       count(e.id_reinf_evento) filter (where e.situacao_rfb = 'NE') nao_enviados,\n"
        "       count(e.id_reinf_evento) filter (where e.situacao_rfb = 'P') em_processamento,\n"
        "       count(e.id_reinf_evento) filter (where e.situacao_rfb = 'A') aceitos\n"
        "  from orvix_fis.reinf_apuracao a\n"
        "  left join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
        " where a.codigo_empresa = :codigo_empresa\n"
        " group by a.id_reinf_apuracao\n"
        " order by a.data_inicial desc");
    // Cast to std::int64_t so the 64-bit integer bind is the one chosen.
    q->bind("codigo_empresa", static_cast<std::int64_t>(codigoEmpresa));
    q->open();
    m_out << "ID      PERIODO  SIT  EVENTOS  NE  P  A\n";
    for (; !q->eof(); q->next())
        m_out << std::left << std::setw(8) << q->field("id_reinf_apuracao").asString()
              << std::setw(9) << q->field("periodo").asString() << std::setw(5)
              << q->field("situacao").asString() << std::setw(9) << q->field("eventos").asString()
              << std::setw(4) << q->field("nao_enviados").asString() << std::setw(3)
              << q->field("em_processamento").asString() << q->field("aceitos").asString() << "\n";
    return Ok;
}

Saida Comandos::criar(long long codigoEmpresa, const std::string& competencia) {
    // "-01" is appended so that a year-month parses as the first day of that month. Both the parse
    // and the exact length of 7 must pass; a month without zero padding has length 6 and is
    // refused.
    const auto mes = orvix::DateTime::parseIso(competencia + "-01");
    if (competencia.size() != 7 || !mes)
        throw ErroDeUso{Uso, "Competência inválida (aaaa-mm): " + competencia};
    const IdReinf id = TFluxoApuracao::criar(codigoEmpresa, *mes);
    m_out << "Apuração " << id << " criada.\n";
    return mostrarEventos(id);
}

// Every type is converted before the workflow is built, so one bad type refuses the whole command.
// Without redeclarar, any accepted event that no longer matches its documents is listed and the
// command returns Recusado before fluxo.apurar runs, so nothing is assessed.
Saida Comandos::apurar(IdReinf apuracao, const std::vector<std::string>& tipos, bool redeclarar) {
    std::vector<EnumTipoEvento> escolhidos;
    for (const std::string& tipo : tipos)
        escolhidos.push_back(tipoDaLinha(tipo));
    TFluxoApuracao fluxo(apuracao, m_impressora.get());
    if (!redeclarar) {
        const auto chaves = fluxo.chavesDesatualizadas(escolhidos);
        if (!chaves.empty()) {
            m_out << "Eventos aceitos que não conferem mais com os documentos do mês:\n";
            for (const ChaveDesatualizada& c : chaves)
                m_out << "  " << TipoEventoTexto(c.tipo) << " evento " << c.idEvento
                      << (c.recibo.empty() ? "" : " recibo " + c.recibo) << ", " << c.chave << ": "
                      << c.mudanca << "\n";
            m_out << "Nada foi apurado. Use assess " << apuracao
                  << " --redeclarar para excluí-los (R-9000) e declará-los de novo.\n";
            return Recusado;
        }
    }
    fluxo.apurar(escolhidos, redeclarar ? TFluxoApuracao::Redeclaracao::RetirarERedeclarar
                                        : TFluxoApuracao::Redeclaracao::Recusar);
    return mostrarEventos(apuracao);
}

Saida Comandos::fechar(IdReinf apuracao) {
    TFluxoApuracao(apuracao, m_impressora.get()).fechar();
    return mostrarEventos(apuracao);
}

// The batch size is set before enviar. The value 0 comes from main when --lote was not given.
Saida Comandos::enviar(IdReinf apuracao, int eventosPorLote) {
    TFluxoApuracao fluxo(apuracao, m_impressora.get());
    fluxo.setEventosPorLote(eventosPorLote);
    fluxo.enviar();
    return mostrarTransmissao(apuracao);
}

Saida Comandos::consultar(IdReinf apuracao) {
    TFluxoApuracao(apuracao, m_impressora.get()).consultar();
    return mostrarTransmissao(apuracao);
}

Saida Comandos::reabrir(IdReinf apuracao) {
    TFluxoApuracao(apuracao, m_impressora.get()).reabrir();
    return mostrarEventos(apuracao);
}

Saida Comandos::excluir(IdReinf apuracao, const std::string& tipo, IdReinf idEvento) {
    // idEvento is 0 when main received no EVENTO argument, and it is passed to the workflow
    // unchanged.
    TFluxoApuracao(apuracao, m_impressora.get()).excluir(tipoDaLinha(tipo), idEvento);
    return mostrarEventos(apuracao);
}

// Returns Ok without calling mostrarEventos, since the assessment no longer exists to be listed.
Saida Comandos::excluirApuracao(IdReinf apuracao) {
    TFluxoApuracao(apuracao, m_impressora.get()).excluirApuracao();
    m_out << "Apuração " << apuracao << " excluída.\n";
    return Ok;
}

// Prints one line per problem. Registro and campo are shown only when they are not empty. The
// result is EventoInvalido (9) when at least one problem is found, otherwise Ok.
Saida Comandos::verificar(IdReinf apuracao) {
    const auto problemas = TFluxoApuracao(apuracao, m_impressora.get()).verificar();
    for (const ProblemaEvento& p : problemas) {
        m_out << TipoEventoTexto(p.tipo) << " registro " << p.idEvento;
        if (!p.registro.empty())
            m_out << " (" << p.registro << ")";
        if (!p.campo.empty())
            m_out << " campo " << p.campo;
        m_out << ": " << p.mensagem << "\n";
    }
    m_out << (problemas.empty() ? std::string("Nenhum problema encontrado.")
                                : std::to_string(problemas.size()) + " problema(s).")
          << "\n";
    return problemas.empty() ? Ok : EventoInvalido;
}

} // namespace reinfcli
