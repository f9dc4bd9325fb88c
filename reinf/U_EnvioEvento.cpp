/*
 * Sends one event as a stored batch and records the Receita's reception answer on its row.
 * enviarEvento and reenviarEvento both check for a cancel request and for the contributor, call
 * enviarEConsultar, and then mark the event concluded on the transmitter. enviarEConsultar gets
 * the exchange from TEnvioLotes, which either posts a new batch or reposts the stored one still
 * marked as possibly received. It then takes one of three paths: a reception refusal goes to
 * registrarRecusaNaRecepcao, a layout 1.x answer carrying events goes to registrarEventosDoLote,
 * and any other answer is recorded as the reception. On layout 2.x with a protocol, that reception
 * is consulted once after the configured pause.
 */
#include "reinf/U_EnvioEvento.h"

#include "efdreinf/client.h"
#include "reinf/U_EnvioLotes.h"
#include "reinf/U_ErroFluxo.h"
#include "routines/U_Orvix.h"

#include <exception>

using orvix::DateTime;

int TEnvioEvento::enviarEvento(IdReinf idEvento) {
    TTransmissor& transmissor = TTransmissor::getInstance();
    // An empty component queue means the builder added no event, so nothing goes out and nothing
    // is marked concluded.
    if (transmissor.componente().events().empty())
        return CodigoRetorno::SemResposta;
    // A cancel request stops before the next event leaves, never in the middle of one.
    transmissor.pararSeCancelado();
    // A raise here leaves the event unposted and its row untouched.
    transmissor.exigirContribuinteAceito(idEvento);
    const int resultado = enviarEConsultar(idEvento);
    // Reached only when enviarEConsultar returns; any exception skips eventoConcluido.
    transmissor.eventoConcluido(idEvento);
    return resultado;
}

// Skips the empty-queue test of enviarEvento; otherwise it runs the same sequence and gives the
// same result codes.
int TEnvioEvento::reenviarEvento(IdReinf idEvento) {
    TTransmissor& transmissor = TTransmissor::getInstance();
    transmissor.pararSeCancelado();
    transmissor.exigirContribuinteAceito(idEvento);
    const int resultado = enviarEConsultar(idEvento);
    transmissor.eventoConcluido(idEvento);
    return resultado;
}

int TEnvioEvento::enviarEConsultar(IdReinf idEvento) {
    TTransmissor& transmissor = TTransmissor::getInstance();
    efdreinf::Exchange troca;
    IdReinf idLote = 0;
    bool reenvio = false;
    // postarLoteDoEvento fills idLote and reenvio through its reference parameters, so both are
    // still valid in the handler below.
    try {
        troca = TEnvioLotes::getInstance().postarLoteDoEvento(idEvento, idLote, reenvio);
    } catch (const ErroFluxo&) {
        // An ErroFluxo passes unchanged, for example the Situacao raised when another station
        // already took the row; other failures are wrapped and typed by classificar.
        throw;
    } catch (const std::exception& e) {
        // The row keeps its state; a batch that left may have been received and goes again
        // as it stands.
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        TTransmissor::descricaoRegistro(idEvento) + e.what() +
                            (idLote ? " O lote pode ter sido recebido: o próximo envio o "
                                      "reenvia idêntico."
                                    : ""));
    }
    const long http = troca.response.status;
    // Layout 2.x refusal at reception (HTTP 422 with statusCode "7") is recorded on the row and
    // returned as Recusado rather than raised.
    if (transmissor.layout2() && http == 422 && troca.answer && troca.answer->statusCode == "7")
        return registrarRecusaNaRecepcao(idEvento, troca, reenvio);
    // Any other status outside 2xx raises Transporte with at most the first 500 characters of the
    // body. Nothing is recorded, so the row keeps its mark and the next send reposts the same
    // bytes.
    if (http < 200 || http >= 300)
        throw ErroFluxo(ErroFluxo::Tipo::Transporte,
                        TTransmissor::descricaoRegistro(idEvento) +
                            "a Receita não recebeu o lote (HTTP " + std::to_string(http) + "). " +
                            TextoArmazenavel(troca.response.body.substr(0, 500)));

    const DateTime data = DataAtualServidor();
    const std::string ret = troca.response.body;
    const std::string protocolo = troca.answer ? troca.answer->protocoloEnvio : std::string();
    const size_t eventosNoRetorno = troca.answer ? troca.answer->events.size() : 0;
    // On layout 1.x the reception answer already carries each event's verdict, so it is recorded
    // directly and no consultation follows.
    if (eventosNoRetorno > 0 && !transmissor.layout2())
        return registrarEventosDoLote(idEvento, troca);

    // An empty body records nothing and leaves the mark for a repost.
    if (ret.empty())
        return CodigoRetorno::SemResposta;
    if (!protocolo.empty())
        TEnvioLotes::getInstance().registrarProtocoloDoLote(idLote, protocolo);
    RegistroRetorno registro;
    registro.protocolo = protocolo;
    registro.mensagem = ret;
    registro.dhProcesso = data;
    registro.xmlEnvio = troca.requestXml;
    registro.xmlRetorno = ret;
    // The row is recorded as leaving the not-sent state, whichever state it ends in below.
    registro.situacaoAnterior = SituacaoRfb::NaoEnviado;
    // A row in processing must carry the protocol that lets a consultation complete it; an
    // answer without one decides nothing.
    registro.situacao = transmissor.layout2() && !protocolo.empty() ? SituacaoRfb::EmProcessamento
                                                                    : SituacaoRfb::NaoEnviado;
    // The protocol may be empty here; the transmitter is told of it either way.
    transmissor.anotarProcessamento(protocolo, data);
    // A failure to record skips the consultation and is raised only after it, so the order of
    // effects stays fixed.
    std::exception_ptr falhaAoRegistrar;
    try {
        transmissor.registrar(idEvento, registro);
    } catch (...) {
        falhaAoRegistrar = std::current_exception();
    }
    int resultado = CodigoRetorno::SemResposta;
    // A cancel during the pause leaves the row in processing with its protocol: a later
    // consultation completes it.
    if (!falhaAoRegistrar && transmissor.layout2() && !protocolo.empty() &&
        transmissor.esperar(transmissor.configuracao().esperaConsultaMs)) {
        try {
            const int consulta = transmissor.consultar(idEvento, protocolo);
            // A negative consultation result (nothing came back) keeps SemResposta; a consultation
            // that throws is ignored, and the row stays in processing with its protocol.
            if (consulta >= 0)
                resultado = consulta;
        } catch (const std::exception&) {
        }
    }
    if (falhaAoRegistrar)
        std::rethrow_exception(falhaAoRegistrar);
    return resultado;
}

// Builds the message from the answer's occurrences, one line each as "code - description
// location". It falls back to the status description when there are none, and adds the
// ReenvioRecusado line on a repost.
int TEnvioEvento::registrarRecusaNaRecepcao(IdReinf idEvento, const efdreinf::Exchange& troca,
                                            bool reenvio) {
    RegistroRetorno registro;
    for (const auto& o : troca.answer->occurrences)
        AcrescentarLinha(registro.mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);
    if (registro.mensagem.empty())
        registro.mensagem = troca.answer->statusDescription;
    if (reenvio)
        AcrescentarLinha(registro.mensagem, TEnvioLotes::ReenvioRecusado);
    registro.dhProcesso = DataAtualServidor();
    registro.xmlEnvio = troca.requestXml;
    registro.xmlRetorno = troca.response.body;
    registro.situacao = SituacaoRfb::NaoEnviado;
    registro.situacaoAnterior = SituacaoRfb::NaoEnviado;
    // This post was not received; a repost keeps the mark, since the post whose answer was lost
    // may be at the Receita.
    registro.decidido = !reenvio;
    TTransmissor::getInstance().anotarProcessamento({}, registro.dhProcesso);
    TTransmissor::getInstance().registrar(idEvento, registro);
    return CodigoRetorno::Recusado;
}

// Records one row per return event that holds an evtTotal, all on the same idEvento. The result is
// the code of the last such event, or SemResposta when none has one.
int TEnvioEvento::registrarEventosDoLote(IdReinf idEvento, const efdreinf::Exchange& troca) {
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
        // A total for R-2099 carries the entry protocol and counts as in processing on cdRetorno
        // "2". Every other type uses nrRecArqBase as both protocol and, on cdRetorno "0", receipt.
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
            AcrescentarLinha(registro.mensagem, o.codResp + " - " + o.dscResp);
        registro.dhProcesso = TTransmissor::dataDoRetorno(total->dhProcess);
        resultado = TTransmissor::codigoRetorno(total->cdRetorno);
        TTransmissor::getInstance().anotarProcessamento(registro.protocolo, registro.dhProcesso);
        TTransmissor::getInstance().registrar(idEvento, registro);
    }
    return resultado;
}
