/*
 * Tests the simulator's synchronous SOAP reception of layout-1 batches. callSoap posts a SOAP
 * body, pulls the Reinf answer out of the SOAP response and validates it with a SchemaSet shared
 * by all calls. It then turns each retornoEventos child into the same EventResult the other
 * service's answers use. The tests cover accepted and refused events, an empty batch and malformed
 * bodies, and they show that a period closed through SOAP is closed for the other service too.
 */
#include "simulator/schemaset.h"
#include "tests/simulator/simtestsupport.h"

#include <gtest/gtest.h>

using namespace simtest;
using namespace receitasim;

namespace {

// status keeps the HTTP code even when the body has no Reinf answer, in which case every other
// field stays empty.
struct SoapAnswer {
    long status = 0;
    std::string cdStatus;
    std::string batchProblem; // schema or signature problem of retornoLoteEventos
    std::vector<EventResult> events;
};

// Returns after setting only the status when the response lacks the Reinf path, as happens for the
// 500 answers below.
SoapAnswer callSoap(Client& client, const RunningSim& sim, const std::string& body) {
    // Loaded once, on the first call, and reused by every later call.
    static SchemaSet schemas(schemasDir());
    SoapAnswer answer;
    const HttpResult result =
        client.post(sim.url("/RecepcaoLoteReinf.svc"), body, "text/xml; charset=utf-8");
    answer.status = result.status;
    XmlDocument doc = XmlDocument::parse(result.body);
    xmlNode* reinf =
        path(doc.root(), "Body/ReceberLoteEventosResponse/ReceberLoteEventosResult/Reinf");
    if (!reinf)
        return answer;
    XmlDocument batch = XmlDocument::copyOf(reinf);
    const auto errors = schemas.validate(batch.get());
    answer.batchProblem = errors.empty() ? "" : errors.front();
    xmlNode* root = path(batch.root(), "retornoLoteEventos");
    answer.cdStatus = textAt(root, "status/cdStatus");
    for (xmlNode* event : childElements(path(root, "retornoEventos"))) {
        EventResult r;
        r.id = attribute(event, "id");
        // at(0) throws if an event carries no Reinf child element, failing the test instead of
        // reading out of range.
        xmlNode* ret = childElements(path(event, "Reinf")).at(0);
        // An evtTotal element maps to R-5001, and any other element maps to R-5011.
        r.returnType = localName(ret) == "evtTotal" ? "R-5001" : "R-5011";
        r.cdRetorno = textAt(ret, "ideRecRetorno/ideStatus/cdRetorno");
        r.receipt = textAt(ret, "infoTotal/nrRecArqBase");
        // Collects the codResp of every regOcorrs under ideStatus, in document order.
        for (xmlNode* o : childElements(path(ret, "ideRecRetorno/ideStatus")))
            if (localName(o) == "regOcorrs")
                r.codes.push_back(textAt(o, "codResp"));
        r.document = XmlDocument::copyOf(path(event, "Reinf")).serialize();
        answer.events.push_back(r);
    }
    return answer;
}

// Converts the event to layout 1 before signing, so the signature is computed over the converted
// document.
std::string layout1(const std::string& event) {
    return Events::sign(Events::toLayout1(event));
}

} // namespace

TEST(Soap, AnswersSynchronouslyWithR5001AndR5011) {
    TempDir state;
    RunningSim sim(state.path().string());
    Client client;
    EventFields fields;
    const SoapAnswer first = callSoap(
        client, sim,
        Events::soapBatch({layout1(Events::r1000(fields)), layout1(Events::r2010(fields))}));
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.batchProblem, "");
    ASSERT_EQ(first.events.size(), 2u);
    for (const EventResult& event : first.events) {
        EXPECT_EQ(event.returnType, "R-5001");
        EXPECT_EQ(event.cdRetorno, "0") << event.document;
        EXPECT_FALSE(event.receipt.empty());
        EXPECT_EQ(returnProblem(event.document), "") << event.document;
    }
    const SoapAnswer closing =
        callSoap(client, sim, Events::soapBatch({layout1(Events::r2099(fields))}));
    ASSERT_EQ(closing.events.size(), 1u);
    EXPECT_EQ(closing.events[0].returnType, "R-5011");
    EXPECT_EQ(closing.events[0].cdRetorno, "0") << closing.events[0].document;
    EXPECT_EQ(returnProblem(closing.events[0].document), "");

    // The period is closed for the 1.x and the 2.x services alike.
    fields.cnpjPrestador = "11222333000181";
    // Sent through the other service, for a second provider, after the SOAP closing; it is refused
    // only with SIM133.
    const Answer rest =
        sendAndWait(client, sim, Events::batch({Events::sign(Events::r2010(fields))}));
    ASSERT_EQ(rest.events.size(), 1u);
    EXPECT_EQ(rest.events[0].codes, std::vector<std::string>{"SIM133"});
}

TEST(Soap, RefusesWrongLayoutsAndBrokenMessages) {
    TempDir state;
    RunningSim sim(state.path().string());
    Client client;
    const SoapAnswer wrongLayout =
        callSoap(client, sim, Events::soapBatch({Events::sign(Events::r1000({}))}));
    ASSERT_EQ(wrongLayout.events.size(), 1u);
    EXPECT_EQ(wrongLayout.events[0].cdRetorno, "1");
    EXPECT_EQ(wrongLayout.events[0].codes, std::vector<std::string>{"SIM001"});
    EXPECT_EQ(returnProblem(wrongLayout.events[0].document), "");

    // An empty batch gets HTTP 200 with cdStatus 401 and a schema-valid answer.
    std::string noEvents = Events::soapBatch({});
    const SoapAnswer invalid = callSoap(client, sim, noEvents);
    EXPECT_EQ(invalid.status, 200);
    EXPECT_EQ(invalid.cdStatus, "401");
    EXPECT_EQ(invalid.batchProblem, "");

    // A body that is not a SOAP envelope, and one that declares a DTD entity, both get HTTP 500.
    EXPECT_EQ(callSoap(client, sim, "<nada/>").status, 500);
    EXPECT_EQ(callSoap(client, sim, "<!DOCTYPE x [<!ENTITY a 'b'>]><x>&a;</x>").status, 500);
}
