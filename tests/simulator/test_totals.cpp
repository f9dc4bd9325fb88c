// Every total an event declares equals the sum of what it details: a total off by a cent is
// refused (SIM140) at the field, the right one is not.

#include "simulator/registry.h"
#include "simulator/xmldocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace receitasim;

namespace {

// right and wrong are placed where '@' stands. location must match the SIM140 occurrence's
// location exactly.
struct Case {
    const char* schema;   // namespace segment of the event type
    const char* body;     // the event element's content; '@' is the total under test
    const char* right;    // the sum of the detail
    const char* wrong;    // one cent off
    const char* location; // where the refusal points
};

// SIM140 locations of the event with `total` in place of '@'.
std::vector<std::string> inconsistent(const Case& c, const char* total) {
    // Replaces only the first '@', so each body carries exactly one placeholder.
    std::string body = c.body;
    body.replace(body.find('@'), 1, total);
    const std::string xml = std::string("<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/") +
                            c.schema + "/v2_01_02\"><evt id=\"x\"><ideEvento><perApur>2026-10" +
                            "</perApur></ideEvento>" + body + "</evt></Reinf>";
    XmlDocument doc = XmlDocument::parse(xml);
    // EXPECT rather than ASSERT, so the check still runs and reports its locations.
    EXPECT_TRUE(doc.isValid()) << xml;
    std::vector<std::string> where;
    // Only SIM140 occurrences are kept, so other codes the event raises do not change the result.
    for (const Occurrence& o : Registry().check(readEvent(doc.root()), {"2026-12", "2"}))
        if (o.code == "SIM140")
            where.push_back(o.location);
    return where;
}

// An R-2010 provider whose totals are all right but the one given, with two invoices.
std::string servicos(const char* campo) {
    // Each of the two invoices has a gross and base of 1500,00, giving 3000,00. The principal
    // retention is 2 × (165,00 − 15,00) = 300,00, the additional 2 × 20,00 = 40,00, the unretained
    // principal 2 × 10,00 = 20,00 and the unretained additional 2 × 2,50 = 5,00.
    const std::vector<std::pair<const char*, const char*>> totais = {
        {"vlrTotalBruto", "3000,00"},   {"vlrTotalBaseRet", "3000,00"},
        {"vlrTotalRetPrinc", "300,00"}, {"vlrTotalRetAdic", "40,00"},
        {"vlrTotalNRetPrinc", "20,00"}, {"vlrTotalNRetAdic", "5,00"}};
    std::string xml = "<infoServTom><ideEstabObra><idePrestServ>";
    for (const auto& [nome, valor] : totais)
        xml += std::string("<") + nome + ">" + (std::string(nome) == campo ? "@" : valor) + "</" +
               nome + ">";
    for (const char* nota : {"1", "2"})
        xml += std::string("<nfs><numDocto>") + nota +
               "</numDocto><dtEmissaoNF>2026-10-05</dtEmissaoNF><vlrBruto>1500,00</vlrBruto>"
               "<infoTpServ><vlrBaseRet>1500,00</vlrBaseRet><vlrRetencao>165,00</vlrRetencao>"
               "<vlrRetSub>15,00</vlrRetSub><vlrNRetPrinc>10,00</vlrNRetPrinc>"
               "<vlrAdicional>20,00</vlrAdicional><vlrNRetAdic>2,50</vlrNRetAdic></infoTpServ>"
               "</nfs>";
    return xml + "</idePrestServ></ideEstabObra></infoServTom>";
}

} // namespace

TEST(Totals, EachTotalEqualsTheSumOfItsDetail) {
    const std::string r2010[] = {servicos("vlrTotalBruto"),     servicos("vlrTotalBaseRet"),
                                 servicos("vlrTotalRetPrinc"),  servicos("vlrTotalRetAdic"),
                                 servicos("vlrTotalNRetPrinc"), servicos("vlrTotalNRetAdic")};
    // vlrTotalRetPrinc's wrong value, 330,00, is 2 × 165,00 without subtracting vlrRetSub. The
    // rural total is 100,00 + 50,00 = 150,00, and the CPRB total is 35,00 + 10,00 = 45,00. In the
    // last case vlrExcRecBruta sums the tpAjuste 0 adjustments, 200,00 + 100,00 = 300,00, and
    // leaves out the tpAjuste 1 50,00 that matches vlrAdicRecBruta.
    const Case cases[] = {
        {"evtTomadorServicos", r2010[0].c_str(), "3000,00", "3000,01", "vlrTotalBruto"},
        {"evtTomadorServicos", r2010[1].c_str(), "3000,00", "2999,99", "vlrTotalBaseRet"},
        {"evtTomadorServicos", r2010[2].c_str(), "300,00", "330,00", "vlrTotalRetPrinc"},
        {"evtTomadorServicos", r2010[3].c_str(), "40,00", "40,01", "vlrTotalRetAdic"},
        {"evtTomadorServicos", r2010[4].c_str(), "20,00", "20,01", "vlrTotalNRetPrinc"},
        {"evtTomadorServicos", r2010[5].c_str(), "5,00", "5,01", "vlrTotalNRetAdic"},
        {"evtInfoProdRural",
         "<infoComProd><ideEstab><vlrRecBrutaTotal>@</vlrRecBrutaTotal>"
         "<tipoCom><indCom>1</indCom><vlrRecBruta>100,00</vlrRecBruta></tipoCom>"
         "<tipoCom><indCom>7</indCom><vlrRecBruta>50,00</vlrRecBruta></tipoCom>"
         "</ideEstab></infoComProd>",
         "150,00", "150,01", "infoComProd/ideEstab/vlrRecBrutaTotal"},
        {"evtInfoCPRB",
         "<infoCPRB><ideEstab><vlrCPApurTotal>@</vlrCPApurTotal>"
         "<tipoCod><codAtivEcon>00000025</codAtivEcon><vlrExcRecBruta>0,00</vlrExcRecBruta>"
         "<vlrAdicRecBruta>0,00</vlrAdicRecBruta><vlrCPRBapur>35,00</vlrCPRBapur></tipoCod>"
         "<tipoCod><codAtivEcon>00000026</codAtivEcon><vlrExcRecBruta>0,00</vlrExcRecBruta>"
         "<vlrAdicRecBruta>0,00</vlrAdicRecBruta><vlrCPRBapur>10,00</vlrCPRBapur></tipoCod>"
         "</ideEstab></infoCPRB>",
         "45,00", "35,00", "infoCPRB/ideEstab/vlrCPApurTotal"},
        {"evtInfoCPRB",
         "<infoCPRB><ideEstab><vlrCPApurTotal>0,00</vlrCPApurTotal>"
         "<tipoCod><codAtivEcon>00000025</codAtivEcon><vlrExcRecBruta>@</vlrExcRecBruta>"
         "<vlrAdicRecBruta>50,00</vlrAdicRecBruta><tipoAjuste><tpAjuste>0</tpAjuste>"
         "<vlrAjuste>200,00</vlrAjuste></tipoAjuste><tipoAjuste><tpAjuste>1</tpAjuste>"
         "<vlrAjuste>50,00</vlrAjuste></tipoAjuste><tipoAjuste><tpAjuste>0</tpAjuste>"
         "<vlrAjuste>100,00</vlrAjuste></tipoAjuste></tipoCod></ideEstab></infoCPRB>",
         "300,00", "200,00", "infoCPRB/ideEstab/tipoCod[1]/vlrExcRecBruta"},
    };
    // The right value must raise no SIM140, and the wrong one exactly one, at the case's location.
    for (const Case& c : cases) {
        EXPECT_EQ(inconsistent(c, c.right), std::vector<std::string>{}) << c.location;
        EXPECT_EQ(inconsistent(c, c.wrong), std::vector<std::string>{c.location}) << c.location;
    }
}
