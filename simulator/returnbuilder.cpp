/*
 * Builds the simulator's XML answers: signed return events (R-9001, R-9005, R-9011, R-9015, and
 * R-5001/R-5011 for layout 1.x) and the asynchronous batch answer that wraps them. buildReturn
 * picks a ReturnLayout by return type and assembles the document as text from ideEvento,
 * ideContri, the status block, the receipt block and the totals. It then reparses that text and
 * signs it under a generated id. The R-9001 and R-9011 totals are formatted beforehand from
 * ServiceTotal amounts, which are stored as semicolon-joined text through encode and decode. A
 * skew flag, passed by reference through the group builders, adds 1 to the first positive
 * contribution amount written in one call.
 */
#include "simulator/returnbuilder.h"

#include "common/datetime.h"
#include "common/decimal.h"
#include "simulator/xmldocument.h"
#include "simulator/xmlsignature.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace receitasim {

namespace {

// The full namespace is this base, then schemaName, a slash and the version, as in
// evtTotal/v2_01_02.
constexpr const char* SchemaBase = "http://www.reinf.esocial.gov.br/schemas/";

struct ReturnLayout {
    const char* type;
    const char* schemaName; // namespace segment and event element
    const char* version;
    bool receiptRequired; // nrRecArqBase 1-1 (empty on refusal)
    bool protocolFirst;   // R-9011 and R-5011 lead infoRecEv with nrProtEntr
    const char* protocolTag;
};

// One row per return type. layoutOf searches the rows in order, and a type with no row throws
// instead of falling back to a default layout.
const ReturnLayout Layouts[] = {
    {"R-9001", "evtTotal", "v2_01_02", false, false, "nrProtEntr"},
    {"R-9005", "evtRet", "v2_01_02", true, false, "nrProtLote"},
    {"R-9011", "evtTotalContrib", "v2_01_02", false, true, "nrProtEntr"},
    {"R-9015", "evtRetCons", "v2_01_02", true, false, "nrProtLote"},
    {"R-5001", "evtTotal", "v1_05_01", false, false, "nrProtEntr"},
    {"R-5011", "evtTotalContrib", "v1_05_01", false, true, "nrProtEntr"},
};

const ReturnLayout& layoutOf(const std::string& type) {
    for (const ReturnLayout& layout : Layouts)
        if (type == layout.type)
            return layout;
    throw std::invalid_argument("tipo de retorno desconhecido: " + type);
}

// Only the value is escaped; every element name passed in is a literal from this file.
std::string element(const char* name, const std::string& value) {
    return std::string("<") + name + ">" + xmlEscape(value) + "</" + name + ">";
}

std::string optionalElement(const char* name, const std::string& value) {
    return value.empty() ? std::string() : element(name, value);
}

// A return is a refusal exactly when it has no receipt: cdRetorno 1 with ERRO, otherwise 0 with
// SUCESSO, whatever occurrences are listed below.
std::string statusBlock(const ReturnData& data, bool layout1) {
    const bool refused = data.receipt.empty();
    std::string xml = "<ideRecRetorno><ideStatus>";
    xml += element("cdRetorno", refused ? "1" : "0");
    xml += element("descRetorno", refused ? "ERRO" : "SUCESSO");
    for (const Occurrence& o : data.occurrences) {
        xml += "<regOcorrs>" + element("tpOcorr", std::to_string(o.type));
        // 1.x requires the location; 2.x makes it optional.
        xml += layout1 ? element("localErroAviso", o.location.empty() ? "evento" : o.location)
                       : optionalElement("localErroAviso", o.location.substr(0, 200));
        // Descriptions are cut to 999 characters and 2.x locations to 200; an empty 2.x location
        // drops the element.
        xml += element("codResp", o.code) + element("dscResp", o.text.substr(0, 999));
        xml += "</regOcorrs>";
    }
    return xml + "</ideStatus></ideRecRetorno>";
}

std::string receiptInfo(const ReturnData& data, const ReturnLayout& layout, bool layout1) {
    std::string xml = "<infoRecEv>";
    // Layout 1.x protocols have a fixed length of 49: the batch protocol, zero-padded.
    const std::string number =
        layout1 ? std::string(49 - std::min<size_t>(49, data.protocol.size()), '0') + data.protocol
                : data.protocol;
    // In 1.x, a 20-character protocol gets 29 leading zeros. One of 49 or more characters is kept
    // whole, because the pad length is floored at zero.
    const std::string protocol = element(layout.protocolTag, number);
    // R-9011 and R-5011 lead with the protocol and the other types place it after nrRecArqBase, so
    // this test and the one below write it exactly once.
    if (layout.protocolFirst)
        xml += protocol;
    // Layout 1.x has neither nrRecArqBase nor dhRecepcao here. In 2.x, R-9005 and R-9015 always
    // write nrRecArqBase, empty on refusal, while the other types drop it when empty.
    if (!layout1) {
        xml += layout.receiptRequired ? element("nrRecArqBase", data.receipt)
                                      : optionalElement("nrRecArqBase", data.receipt);
    }
    if (!layout.protocolFirst)
        xml += protocol;
    if (!layout1)
        xml += element("dhRecepcao", data.receivedAt);
    xml += element("dhProcess", data.processedAt) + element("tpEv", data.eventType);
    xml += element("idEv", data.eventId) + element("hash", data.hash);
    // Only R-9015 carries fechRet; an empty value is written as 0.
    if (std::string(layout.type) == "R-9015")
        xml += element("fechRet", data.fechRet.empty() ? "0" : data.fechRet);
    return xml + "</infoRecEv>";
}

// R-5001 keeps the receipt inside infoTotal, whose establishment group is mandatory.
std::string layout1Totals(const ReturnData& data) {
    // Refusals and R-5011 get no infoTotal at all.
    if (data.receipt.empty() || std::string(data.returnType) != "R-5001")
        return {};
    return "<infoTotal>" + element("nrRecArqBase", data.receipt) + "<ideEstab>" +
           element("tpInsc", data.establishmentType) + element("nrInsc", data.establishment) +
           "</ideEstab></infoTotal>";
}

} // namespace

// The field order here is the order decode reads back.
std::string ServiceTotal::encode() const {
    return cnpjPrestador + ";" + base + ";" + retention + ";" + additional + ";" + suspended + ";" +
           suspendedAdditional;
}

// The text is split on every semicolon. Fewer than three fields yields an empty ServiceTotal, and
// missing trailing fields become empty strings. Example: "111;100,00;11,00" gives base 100,00,
// retention 11,00 and empty additional and suspended amounts.
ServiceTotal ServiceTotal::decode(const std::string& text) {
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
        f.push_back(text.substr(start, end - start));
    f.push_back(text.substr(start));
    if (f.size() < 3)
        return {};
    f.resize(6);
    return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

namespace {

// Text that does not parse yields a default-constructed Decimal instead of an error, so a
// malformed amount never stops a return from being built.
orvix::Decimal amountOf(const std::string& text) {
    return orvix::Decimal::tryParse(text).value_or(orvix::Decimal());
}

// infoCRTom of one CR: the contribution and the suspended part, each only when above zero.
std::string contribution(const char* code, const std::string& value, const std::string& suspended,
                         bool& skew) {
    orvix::Decimal amount = amountOf(value);
    const orvix::Decimal held = amountOf(suspended);
    // Example: value 0,00 with suspended 5,00 still emits the group, carrying only vlrCRTomSusp.
    if (amount.sign() <= 0 && held.sign() <= 0)
        return {};
    // Skew only raises a positive contribution and is cleared once used. Within one call, only the
    // first such amount in writing order gains 1.
    if (skew && amount.sign() > 0) {
        amount += 1;
        skew = false;
    }
    std::string xml = std::string("<infoCRTom><CRTom>") + code + "</CRTom>";
    if (amount.sign() > 0)
        xml += element("vlrCRTom", amount.toString(2, ','));
    if (held.sign() > 0)
        xml += element("vlrCRTomSusp", held.toString(2, ','));
    return xml + "</infoCRTom>";
}

std::string serviceGroup(const ServiceTotal& total, bool& skew) {
    std::string xml = "<RTom>" + element("cnpjPrestador", total.cnpjPrestador) +
                      element("vlrTotalBaseRet", total.base);
    // Retention is written before its additional, so skew reaches CR 116201 first when both are
    // positive.
    xml += contribution("116201", total.retention, total.suspended, skew);
    xml += contribution("114106", total.additional, total.suspendedAdditional, skew);
    return xml + "</RTom>";
}

} // namespace

// Uses the same positivity test that contribution applies before adding the skew, so this is true
// exactly when serviceTotals with skew would change an amount.
bool ReturnBuilder::hasContribution(const ServiceTotal& total) {
    return amountOf(total.retention).sign() > 0 || amountOf(total.additional).sign() > 0;
}

// skew is taken by value here, so it affects only this one infoTotal.
std::string ReturnBuilder::serviceTotals(const std::string& establishment,
                                         const ServiceTotal& total, bool skew) {
    return "<infoTotal><ideEstab><tpInsc>1</tpInsc>" + element("nrInsc", establishment) +
           serviceGroup(total, skew) + "</ideEstab></infoTotal>";
}

std::string ReturnBuilder::closingTotals(const std::vector<ServiceTotal>& totals,
                                         const std::vector<ContributionLine>& contributions,
                                         const std::string& dctfId, bool skew) {
    // std::map keeps providers in ascending CNPJ order, and a CNPJ repeated across receipts is
    // summed into one group. The five sums line up with the field pointers below.
    std::map<std::string, std::array<orvix::Decimal, 5>> byProvider;
    for (const ServiceTotal& total : totals) {
        auto& sums = byProvider[total.cnpjPrestador];
        const std::string* fields[] = {&total.base, &total.retention, &total.additional,
                                       &total.suspended, &total.suspendedAdditional};
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i] += amountOf(*fields[i]);
    }
    std::string groups;
    for (const auto& [cnpj, sums] : byProvider) {
        ServiceTotal sum{cnpj, {}, {}, {}, {}, {}};
        std::string* fields[] = {&sum.base, &sum.retention, &sum.additional, &sum.suspended,
                                 &sum.suspendedAdditional};
        // Sums are rewritten with two decimals and a comma, the layout format that serviceGroup
        // writes unchanged.
        for (size_t i = 0; i < sums.size(); ++i)
            *fields[i] = sums[i].toString(2, ',');
        groups += serviceGroup(sum, skew);
    }
    // Contribution groups follow all provider groups and receive the skew flag as the provider
    // groups left it.
    groups += contributionGroups(contributions, skew);
    // indExistInfo is 3 when no group was written and 1 otherwise; identEscritDCTF is written even
    // when dctfId is empty.
    return "<infoTotalContrib>" + element("indExistInfo", groups.empty() ? "3" : "1") +
           element("identEscritDCTF", dctfId) + groups + "</infoTotalContrib>";
}

// R-2099 and R-4099 are the closings. Any other R-40xx maps to R-9005, and everything else, R-20xx
// included, maps to R-9001.
std::string ReturnBuilder::returnTypeFor(const std::string& eventType) {
    if (eventType == "R-2099")
        return "R-9011";
    if (eventType == "R-4099")
        return "R-9015";
    if (eventType.rfind("R-40", 0) == 0)
        return "R-9005";
    return "R-9001";
}

// Example: tpInsc 1 and nrInsc 12345678 give ID1, then 12345678000000, the 14-digit timestamp and
// a five-digit counter. nrInsc is cut or right-padded with zeros to 14 characters, and an empty
// tpInsc becomes 1.
std::string ReturnBuilder::returnId(const std::string& tpInsc, const std::string& nrInsc) {
    // The counter is atomic and wraps after 99999, so calls within the same second get distinct
    // suffixes until it wraps.
    static std::atomic<unsigned> sequence{0};
    std::string number = nrInsc.substr(0, 14);
    number.resize(14, '0');
    const std::string stamp = orvix::DateTime::now().format("yyyymmddhhnnss");
    char seq[8];
    std::snprintf(seq, sizeof seq, "%05u", sequence++ % 100000u);
    return "ID" + (tpInsc.empty() ? std::string("1") : tpInsc) + number + stamp + seq;
}

std::string ReturnBuilder::buildReturn(const ReturnData& data, const XmlSigner& signer) {
    const ReturnLayout& layout = layoutOf(data.returnType);
    // Layout 1.x is recognised by the version string alone, which only R-5001 and R-5011 carry.
    const bool layout1 = std::string(layout.version) == "v1_05_01";
    const std::string id = returnId(data.tpInsc, data.nrInsc);
    std::string xml = std::string("<Reinf xmlns=\"") + SchemaBase + layout.schemaName + "/" +
                      layout.version + "\"><" + layout.schemaName + " id=\"" + id + "\">";
    // R-9001 and R-9005 write perApur only when given. The other types fall back to the first
    // seven characters of processedAt, its year and month.
    const bool periodRequired = data.returnType != "R-9001" && data.returnType != "R-9005";
    const std::string period =
        data.perApur.empty() && periodRequired ? data.processedAt.substr(0, 7) : data.perApur;
    if (!period.empty())
        xml += "<ideEvento>" + element("perApur", period) + "</ideEvento>";
    xml += "<ideContri>" + element("tpInsc", data.tpInsc) + element("nrInsc", data.nrInsc) +
           "</ideContri>";
    xml += statusBlock(data, layout1);
    xml += receiptInfo(data, layout, layout1);
    // In 2.x, data.totals is inserted unescaped, so it must already be well-formed XML.
    xml += layout1 ? layout1Totals(data) : data.totals;
    xml += std::string("</") + layout.schemaName + "></Reinf>";

    // Reparsing checks that the assembled text is well formed and gives the signer a DOM. The
    // signature refers to the same id placed on the event element.
    XmlDocument doc = XmlDocument::parse(xml);
    if (!doc.isValid())
        throw std::runtime_error("retorno mal formado: " + doc.errorText());
    signer.sign(doc.get(), id);
    return doc.serialize(false);
}

// The status group is always present. Reception data appears only when there is a protocol, and
// processing data only when processed is set.
std::string ReturnBuilder::buildBatchAnswer(const BatchAnswer& answer) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/"
                      "retornoLoteEventosAssincrono/v1_00_00\"><retornoLoteEventosAssincrono>";
    xml += "<ideContribuinte>" + element("tpInsc", answer.tpInsc) +
           element("nrInsc", answer.nrInsc) + "</ideContribuinte>";
    xml += "<status>" + element("cdResposta", std::to_string(answer.status.cdResposta)) +
           element("descResposta", answer.status.descResposta);
    if (!answer.status.occurrences.empty()) {
        xml += "<ocorrencias>";
        for (const Occurrence& o : answer.status.occurrences)
            xml += "<ocorrencia>" + element("codigo", o.code) +
                   element("descricao", o.text.substr(0, 2048)) +
                   element("tipo", std::to_string(o.type)) +
                   optionalElement("localizacao", o.location.substr(0, 2048)) + "</ocorrencia>";
        xml += "</ocorrencias>";
    }
    xml += "</status>";
    if (!answer.protocol.empty())
        xml += "<dadosRecepcaoLote>" + element("dhRecepcao", answer.receivedAt) +
               element("versaoAplicativoRecepcao", AppVersion) +
               element("protocoloEnvio", answer.protocol) + "</dadosRecepcaoLote>";
    if (answer.processed)
        xml += "<dadosProcessamentoLote>" +
               element("versaoAplicativoProcessamentoLote", AppVersion) +
               "</dadosProcessamentoLote>";
    if (!answer.events.empty()) {
        xml += "<retornoEventos>";
        // Each signedReturn is spliced in as raw text, so it must be a complete return without an
        // XML declaration. Only the Id attribute is escaped, and evtDupl appears only on
        // duplicates.
        for (const BatchAnswer::Item& item : answer.events)
            xml += "<evento Id=\"" + xmlEscape(item.id) + "\"" +
                   (item.duplicate ? " evtDupl=\"true\"" : "") + "><retornoEvento>" +
                   item.signedReturn + "</retornoEvento></evento>";
        xml += "</retornoEventos>";
    }
    return xml + "</retornoLoteEventosAssincrono></Reinf>";
}

} // namespace receitasim
