// The layout's group keys: a group repeated with the same key value is refused, whatever the
// other rules say about the event.

#include "simulator/registry.h"
#include "simulator/xmldocument.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace receitasim;

namespace {

// One layout group whose key must be unique among its siblings, with a key value that repeats and
// one that differs.
struct Case {
    const char* schema; // namespace segment of the event type
    const char* body;   // the event element's content, with two groups of one parent
    const char* first;  // key values of the two groups
    const char* second;
};

// The `@` placeholders are filled in order, the first with c.first and the second with secondKey;
// event(c, c.first) therefore repeats the key, and event(c, c.second) gives two distinct keys. The
// body is wrapped as a 2026-10 event of layout v2_01_02 in the given schema namespace.
std::string event(const Case& c, const char* secondKey) {
    std::string body = c.body;
    for (const char* key : {c.first, secondKey})
        body.replace(body.find('@'), 1, key);
    return std::string("<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/") + c.schema +
           "/v2_01_02\"><evt id=\"x\"><ideEvento><perApur>2026-10</perApur></ideEvento>" + body +
           "</evt></Reinf>";
}

// Each call checks against a new, empty Registry with the same context, so no earlier case leaves
// state behind, and only SIM170 counts toward the verdict.
bool refusedForRepeatedKey(const std::string& xml) {
    XmlDocument doc = XmlDocument::parse(xml);
    // EXPECT rather than ASSERT: a fixture that does not parse, or whose event type is not
    // recognised, is reported along with the case's XML.
    EXPECT_TRUE(doc.isValid()) << xml;
    const EventInfo info = readEvent(doc.root());
    EXPECT_NE(info.kind, nullptr) << xml;
    const auto occurrences = Registry().check(info, {"2026-12", "2"});
    // True as soon as any occurrence is SIM170, whatever other codes the check also returns.
    return std::any_of(occurrences.begin(), occurrences.end(),
                       [](const Occurrence& o) { return o.code == "SIM170"; });
}

} // namespace

// Each case is checked twice, once with the key repeated and once with two distinct keys, so a
// group refused for any other reason fails the second check.
TEST(GroupKeys, ARepeatedKeyIsRefusedAndDistinctKeysAreNot) {
    const Case cases[] = {
        {"evtInfoProdRural",
         "<infoComProd><ideEstab><tipoCom><indCom>@</indCom></tipoCom>"
         "<tipoCom><indCom>@</indCom></tipoCom></ideEstab></infoComProd>",
         "1", "7"},
        {"evt4010PagtoBeneficiarioPF",
         "<ideEstab><ideBenef><idePgto><natRend>@</natRend></idePgto>"
         "<idePgto><natRend>@</natRend></idePgto></ideBenef></ideEstab>",
         "10001", "13002"},
        {"evt4020PagtoBeneficiarioPJ",
         "<ideEstab><ideBenef><idePgto><natRend>@</natRend></idePgto>"
         "<idePgto><natRend>@</natRend></idePgto></ideBenef></ideEstab>",
         "17001", "17002"},
        {"evt4040PagtoBenefNaoIdentificado",
         "<ideEstab><ideNat><natRend>@</natRend></ideNat><ideNat><natRend>@</natRend></ideNat>"
         "</ideEstab>",
         "19001", "19009"},
        {"evt4080RetencaoRecebimento",
         "<ideEstab><ideFont><ideRend><natRend>@</natRend></ideRend>"
         "<ideRend><natRend>@</natRend></ideRend></ideFont></ideEstab>",
         "17001", "17005"},
        // payments and receipts of one nature are keyed by their date
        {"evt4040PagtoBenefNaoIdentificado",
         "<ideEstab><ideNat><natRend>19001</natRend><infoPgto><dtFG>@</dtFG></infoPgto>"
         "<infoPgto><dtFG>@</dtFG></infoPgto></ideNat></ideEstab>",
         "2026-10-09", "2026-10-10"},
        {"evt4080RetencaoRecebimento",
         "<ideEstab><ideFont><ideRend><natRend>17001</natRend><infoRec><dtFG>@</dtFG></infoRec>"
         "<infoRec><dtFG>@</dtFG></infoRec></ideRend></ideFont></ideEstab>",
         "2026-10-09", "2026-10-10"},
        {"evtInfoCPRB",
         "<infoCPRB><ideEstab><tipoCod><codAtivEcon>@</codAtivEcon></tipoCod>"
         "<tipoCod><codAtivEcon>@</codAtivEcon></tipoCod></ideEstab></infoCPRB>",
         "00000025", "00000026"},
        {"evtInfoCPRB",
         "<infoCPRB><ideEstab><tipoCod><codAtivEcon>00000025</codAtivEcon>"
         "<infoProc><tpProc>2</tpProc><nrProc>1</nrProc><codSusp>@</codSusp></infoProc>"
         "<infoProc><tpProc>2</tpProc><nrProc>1</nrProc><codSusp>@</codSusp></infoProc>"
         "</tipoCod></ideEstab></infoCPRB>",
         "1", "2"},
    };
    for (const Case& c : cases) {
        // The repeated key must give SIM170.
        EXPECT_TRUE(refusedForRepeatedKey(event(c, c.first))) << c.schema;
        // Distinct keys must not give SIM170; in the last CPRB case tpProc and nrProc are the same
        // in both groups, so only codSusp tells them apart and must be part of the key.
        EXPECT_FALSE(refusedForRepeatedKey(event(c, c.second))) << c.schema;
    }
}
