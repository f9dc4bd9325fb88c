#pragma once

#include "common/decimal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace efdreinf {

// ocorrencia of a batch answer (2.x) or of dadosRegistroOcorrenciaLote (1.x)
struct BatchOccurrence {
    std::string tipo, codigo, descricao, localizacao;
};

// regOcorrs of a return event
struct ReturnOccurrence {
    std::string tpOcorr, localErroAviso, codResp, dscResp;
};

// One total line of a return, in exact decimals. R-9001/R-9011: per establishment (R-9001
// only), provider (RTom) or other R-2000 group and CR. R-9005/R-9015: per establishment and
// beneficiary (R-9005 only), CR, nature and period. Absent optional figures stay unset.
struct TotalLine {
    std::string group;             // RTom, RPrest, RComl, RAquis, RCPRB, totApurMen ...
    std::string tpInsc, nrInsc;    // establishment
    std::string counterpart;       // provider, taker or beneficiary
    std::string code;              // CR
    std::string nature;            // natRend (R-9005, R-9015)
    std::string period = "mensal"; // mensal, quinzenal, decendial, semanal, diario
    int periodNumber = 0;          // perApurQui/Dec/Sem/Dia
    std::optional<orvix::Decimal> base, suspendedBase;
    orvix::Decimal informed; // tax informed (vlrCRTom, vlrCRMenInf, ...)
    std::optional<orvix::Decimal> calculated, suspended, suspendedCalculated;
    std::optional<orvix::Decimal> dctf, suspendedDctf; // R-9015
};

// A return event signed by the Receita: R-9001 evtTotal, R-9005 evtRet, R-9011
// evtTotalContrib, R-9015 evtRetCons (layout 2.x) or R-5001 evtTotal / R-5011
// evtTotalContrib (layout 1.x). Totals stay in `xml`.
struct ReturnEvent {
    std::string kind; // element name: evtTotal, evtRet, evtTotalContrib, evtRetCons
    std::string id;
    std::string perApur, tpInsc, nrInsc;
    std::string cdRetorno, descRetorno;
    std::vector<ReturnOccurrence> ocorrencias;
    // infoRecEv; nrRecArqBase is also looked up in the 1.x totals group
    std::string nrRecArqBase, nrProtEntr, nrProtLote, dhRecepcao, dhProcess, tpEv, idEv, hash,
        fechRet;
    std::string indExistInfo, identEscritDCTF; // R-9011, R-9015
    std::vector<TotalLine> totals;
    std::string xml;
};

// One evento of retornoEventos: the event's Id and the return events found for it.
struct EventResult {
    std::string id;
    bool duplicate = false; // evtDupl="true"
    std::vector<ReturnEvent> returns;
    const ReturnEvent* find(std::string_view kind) const;
};

struct Answer {
    enum class Kind { AsyncBatch, Layout1Batch, ReturnEvents, SoapFault };
    Kind kind = Kind::AsyncBatch;
    std::string tpInsc, nrInsc;    // ideContribuinte (2.x)
    std::string idTransmissor;     // ideTransmissor (1.x)
    std::string statusCode;        // cdResposta (2.x) or cdStatus (1.x)
    std::string statusDescription; // descResposta (2.x) or descRetorno (1.x); fault text
    std::vector<BatchOccurrence> occurrences;
    std::string dhRecepcao, versaoAplicativoRecepcao, protocoloEnvio;
    std::string versaoAplicativoProcessamentoLote;
    std::vector<EventResult> events;
    std::vector<ReturnEvent> returns; // return events outside a batch (e.g. an R-5011 query)
    std::string raw;

    // Every return event of the answer, in document order.
    std::vector<const ReturnEvent*> allReturns() const;
};

// Reads retornoLoteEventosAssincrono, the 1.x retornoLoteEventos (bare or inside its SOAP
// answer), a SOAP fault, or bare return events. Refuses DTDs and never reaches the network.
// Throws AnswerError for text that is not one of those.
Answer parseAnswer(std::string_view text);

// Human-readable listing of the parsed values (reinf-tool answer).
std::string describeAnswer(const Answer& answer);

// The hash a return event carries for the event `eventId` of a 2.x batch: base64 SHA-256 of
// the event's own document (evento/Reinf taken out of the batch) in canonical XML 1.0. Empty
// when the batch cannot be read or holds no such event.
std::string eventHash(std::string_view batchXml, const std::string& eventId);

} // namespace efdreinf
