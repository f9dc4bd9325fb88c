#pragma once

#include "simulator/contribution.h"
#include "simulator/registry.h"

#include <string>
#include <vector>

namespace receitasim {

class XmlSigner;

// Facts of one return event (R-9001, R-9005, R-9011, R-9015; R-5001, R-5011 for layout 1.x).
struct ReturnData {
    std::string returnType;
    std::string tpInsc, nrInsc, perApur;
    std::vector<Occurrence> occurrences;
    std::string receipt; // empty when the event was refused
    std::string protocol;
    std::string receivedAt, processedAt; // xs:dateTime
    std::string eventType, eventId, hash;
    std::string fechRet;
    std::string establishmentType = "1", establishment; // layout 1.x R-5001 only
    std::string totals; // infoTotal / infoTotalContrib group, already formatted
};

// Amounts of one R-2010 provider, kept with its receipt for the R-9001 and R-9011 totals.
struct ServiceTotal {
    std::string cnpjPrestador;
    std::string base;       // layout format "1234,56"
    std::string retention;  // CR 116201, the retention of art. 31 of Lei 8.212/91
    std::string additional; // CR 114106, its additional
    std::string suspended, suspendedAdditional; // not withheld by a court decision
    std::string encode() const;
    static ServiceTotal decode(const std::string& text);
};

struct BatchStatus {
    int cdResposta = 0;
    std::string descResposta;
    std::vector<Occurrence> occurrences;
};

// The asynchronous API's answer (retornoLoteEventosAssincrono).
struct BatchAnswer {
    struct Item {
        std::string id;
        bool duplicate = false;
        std::string signedReturn; // a complete Reinf return document without XML declaration
    };
    std::string tpInsc, nrInsc;
    BatchStatus status;
    std::string protocol, receivedAt; // empty: no dadosRecepcaoLote
    bool processed = false;
    std::vector<Item> events;
};

class ReturnBuilder {
public:
    static constexpr const char* AppVersion = "receita-sim 1.0";

    // Return type of a sent event code in layout 2.x ("R-2010" -> "R-9001").
    static std::string returnTypeFor(const std::string& eventType);
    // Builds and signs one return event; the id follows the event Id rule.
    static std::string buildReturn(const ReturnData& data, const XmlSigner& signer);
    static std::string buildBatchAnswer(const BatchAnswer& answer);
    static std::string returnId(const std::string& tpInsc, const std::string& nrInsc);
    // R-9001 infoTotal of an R-2010; skew adds 1,00 to the first contribution.
    static std::string serviceTotals(const std::string& establishment, const ServiceTotal& total,
                                     bool skew = false);
    // R-9011 infoTotalContrib: the period's R-2010 amounts summed per provider, then the
    // rural and CPRB lines summed per CR.
    static std::string closingTotals(const std::vector<ServiceTotal>& totals,
                                     const std::vector<ContributionLine>& contributions,
                                     const std::string& dctfId, bool skew = false);
    // Whether a provider's totals carry a contribution the skew fault can change.
    static bool hasContribution(const ServiceTotal& total);
};

} // namespace receitasim
