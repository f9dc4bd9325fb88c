// The contributor's processes as the Receita holds them (R-1070): what periodic events may
// name, the amounts a suspension with indicator 92 keeps out of the totals, and the
// withdrawal or end of a process.

#include "simulator/registry.h"
#include "simulator/xmldocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace receitasim;

namespace {

const Registry::Context Now{"2026-12", "2"};
const char* const Contributor = "<ideContri><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc>"
                                "</ideContri>";

EventInfo parsed(XmlDocument& doc, const std::string& xml) {
    doc = XmlDocument::parse(xml);
    EXPECT_TRUE(doc.isValid()) << xml;
    return readEvent(doc.root());
}

std::string document(const char* schema, const std::string& body, const std::string& perApur = "") {
    return std::string("<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/") + schema +
           "/v2_01_02\"><evt id=\"x\"><ideEvento>" +
           (perApur.empty() ? "" : "<perApur>" + perApur + "</perApur>") + "</ideEvento>" +
           Contributor + body + "</evt></Reinf>";
}

// An R-1070 of process 2|123 with the validity and (for inclusion and alteration) the
// suspensions "cod:ind" given, and an alteration's new validity.
std::string r1070(const std::string& operation, const std::string& validity,
                  const std::vector<std::string>& suspensions = {},
                  const std::string& novaValidade = {}) {
    std::string body = "<infoProcesso><" + operation +
                       "><ideProcesso><tpProc>2</tpProc>"
                       "<nrProc>123</nrProc>" +
                       validity;
    for (const std::string& s : suspensions)
        body += "<infoSusp><codSusp>" + s.substr(0, s.find(':')) + "</codSusp><indSusp>" +
                s.substr(s.find(':') + 1) + "</indSusp></infoSusp>";
    body += "</ideProcesso>";
    if (!novaValidade.empty())
        body += "<novaValidade>" + novaValidade + "</novaValidade>";
    return document("evtTabProcesso", body + "</" + operation + "></infoProcesso>");
}

// An R-2010 of 2026-10 with its total not withheld, one invoice carrying it and one
// infoProcRetPr per "cod:valor" of process 2|123.
std::string r2010(const char* totalNRetPrinc, const std::vector<std::string>& processes) {
    std::string body = std::string("<infoServTom><ideEstabObra><idePrestServ>"
                                   "<vlrTotalNRetPrinc>") +
                       totalNRetPrinc + "</vlrTotalNRetPrinc>";
    for (const std::string& p : processes)
        body += "<infoProcRetPr><tpProcRetPrinc>2</tpProcRetPrinc><nrProcRetPrinc>123"
                "</nrProcRetPrinc><codSuspPrinc>" +
                p.substr(0, p.find(':')) + "</codSuspPrinc><valorPrinc>" +
                p.substr(p.find(':') + 1) + "</valorPrinc></infoProcRetPr>";
    // the invoice's amount not withheld agrees with the total whatever the processes say
    body += "<nfs><dtEmissaoNF>2026-10-05</dtEmissaoNF><infoTpServ><vlrNRetPrinc>" +
            std::string(totalNRetPrinc) + "</vlrNRetPrinc></infoTpServ></nfs>";
    return document("evtTomadorServicos", body + "</idePrestServ></ideEstabObra></infoServTom>",
                    "2026-10");
}

class Processes {
public:
    // Records a table event as accepted, as the batch processor does after its checks.
    void accept(const std::string& xml) {
        XmlDocument doc;
        const EventInfo info = parsed(doc, xml);
        Receipt receipt;
        receipt.number = "1." + std::to_string(++m_receipts);
        receipt.type = info.type();
        receipt.contributor = info.contributor();
        m_registry.accept(info, receipt);
    }
    // Locations of the occurrences of `code` for the event.
    std::vector<std::string> refused(const std::string& xml, const std::string& code) const {
        XmlDocument doc;
        std::vector<std::string> where;
        for (const Occurrence& o : m_registry.check(parsed(doc, xml), Now))
            if (o.code == code)
                where.push_back(o.location);
        return where;
    }

private:
    Registry m_registry;
    int m_receipts = 0;
};

const std::string Open = "<iniValid>2026-01</iniValid>";
const std::vector<std::string> None;

} // namespace

// vlrTotalNRetPrinc is the sum of the processes' valorPrinc except those of a suspension
// with indicator 92, whose code the R-1070 gives.
TEST(Processes, AnIndicator92SuspensionStaysOutOfTheAmountsNotWithheld) {
    Processes receita;
    receita.accept(r1070("inclusao", Open, {"1:92", "2:01"}));
    const std::vector<std::string> Sum = {"infoProcRetPr/valorPrinc"};
    struct Case {
        const char* total;
        std::vector<std::string> processes;
        std::vector<std::string> expected;
    } cases[] = {
        {"20,00", {"1:30,00", "2:20,00"}, None},
        {"50,00", {"1:30,00", "2:20,00"}, Sum}, // the 92 amount counted in
        {"0,00", {"1:30,00"}, None},
        {"20,01", {"2:20,00"}, Sum},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receita.refused(r2010(c.total, c.processes), "SIM140"), c.expected) << c.total;
}

// A periodic event may only name a process, and a suspension code of it, that the Receita
// holds for its period: not before the inclusion, not after an exclusion or an end of
// validity before the period, and an exclusion of a process not held is refused.
TEST(Processes, EventsNameOnlyProcessesHeldForTheirPeriodAndExclusionsNeedTheRecord) {
    Processes receita;
    const std::string uses2 = r2010("20,00", {"2:20,00"});
    const std::vector<std::string> Unknown2 = {"infoProcRetPr=2|123|2"};
    const std::string ended = "<iniValid>2026-01</iniValid><fimValid>2026-09</fimValid>";

    EXPECT_EQ(receita.refused(uses2, "SIM125"), Unknown2);
    EXPECT_EQ(receita.refused(r1070("exclusao", Open), "SIM122"),
              std::vector<std::string>{"idePeriodo"});

    receita.accept(r1070("inclusao", Open, {"1:92"}));
    EXPECT_EQ(receita.refused(uses2, "SIM125"), Unknown2) << "suspension 2 not declared";

    receita.accept(r1070("alteracao", Open, {"1:92", "2:01"}));
    EXPECT_EQ(receita.refused(uses2, "SIM125"), None);

    receita.accept(r1070("alteracao", Open, {"1:92", "2:01"}, ended));
    EXPECT_EQ(receita.refused(uses2, "SIM125"), Unknown2) << "ended before the period";
    EXPECT_EQ(receita.refused(r1070("exclusao", Open), "SIM122"),
              std::vector<std::string>{"idePeriodo"})
        << "the held validity is the new one";

    receita.accept(r1070("exclusao", ended));
    EXPECT_EQ(receita.refused(r1070("exclusao", ended), "SIM122"),
              std::vector<std::string>{"idePeriodo"});
    receita.accept(r1070("inclusao", Open, {"2:01"}));
    EXPECT_EQ(receita.refused(uses2, "SIM125"), None) << "included again";
}

// R-2060 is keyed by the establishment's type and number: a work site (CNO, type 4) and a
// CNPJ establishment with the same digits are two keys.
TEST(Processes, CprbKeyIncludesTheEstablishmentType) {
    auto key = [](const char* tpInscEstab) {
        XmlDocument doc;
        return parsed(doc, document("evtInfoCPRB",
                                    std::string("<infoCPRB><ideEstab><tpInscEstab>") + tpInscEstab +
                                        "</tpInscEstab><nrInscEstab>112223330001</nrInscEstab>"
                                        "</ideEstab></infoCPRB>",
                                    "2026-10"))
            .key;
    };
    EXPECT_NE(key("1"), key("4"));
}
