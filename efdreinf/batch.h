#pragma once

#include "efdreinf/eventpipeline.h"

#include <string>
#include <string_view>
#include <vector>

namespace efdreinf {

constexpr std::size_t MaxEventsAsyncBatch = 50;
constexpr std::size_t MaxEventsLayout1Batch = 100;

// envioLoteEventosAssincrono (layout 2.x): the signed events embedded byte for byte, each in
// evento/@Id; `nrInsc` is the contributor number as written in the events (root rule applied).
std::string asyncBatchXml(int tpInsc, const std::string& nrInsc,
                          const std::vector<SignedEvent>& events);

// SOAP 1.1 request of ReceberLoteEventos (layout 1.x). Only default-namespace declarations
// surround the events, so nothing leaks into their inclusive canonical form.
std::string layout1BatchSoap(const std::vector<SignedEvent>& events);

// SOAP request of ConsultaResultadoFechamento2099 (layout 1.x closing result, R-5011).
std::string layout1ClosingQuerySoap(int tpInsc, const std::string& nrInsc,
                                    const std::string& protocol);

constexpr const char* Layout1BatchAction =
    "http://sped.fazenda.gov.br/RecepcaoLoteReinf/ReceberLoteEventos";
constexpr const char* Layout1ClosingQueryAction =
    "http://sped.fazenda.gov.br/ConsultasReinf/ConsultaResultadoFechamento2099";

std::string_view withoutXmlDeclaration(std::string_view xml);

} // namespace efdreinf
