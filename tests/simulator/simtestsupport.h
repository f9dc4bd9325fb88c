#pragma once

#include "simulator/returnbuilder.h"
#include "simulator/simserver.h"
#include "simulator/xmldocument.h"
#include "simulator/xmlsignature.h"
#include "tests/support/testenv.h"

#include <curl/curl.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

using orvix::test::certsDir;
using orvix::test::pfxPassword;
using orvix::test::schemasDir;
using orvix::test::TempDir;

// receita-sim running inside the test process on a free loopback port.
class RunningSim {
public:
    explicit RunningSim(const std::string& stateDir, int delayMs = 0,
                        std::vector<receitasim::Fault> faults = {});
    ~RunningSim();
    int port() const { return m_port; }
    std::string url(const std::string& path) const;

private:
    std::unique_ptr<receitasim::SimServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

struct HttpResult {
    long status = 0;
    std::string body;
    int curlCode = 0;
};

// libcurl over mutual TLS with a PFX client certificate; one handle, connections kept alive.
class Client {
public:
    explicit Client(const std::string& pfxName = "client.pfx", long timeoutMs = 20000);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    HttpResult post(const std::string& url, const std::string& body,
                    const std::string& contentType = "application/xml");
    HttpResult get(const std::string& url);
    HttpResult send(const std::string& method, const std::string& url, const std::string& body,
                    const std::string& contentType);

private:
    CURL* m_curl;
    std::string m_pfx;
};

// Loads a PFX of the test certificates and signs documents with it.
std::unique_ptr<receitasim::XmlSigner> signerFromPfx(const std::string& pfxName);

// AAAA-MM of the current month moved by offset months (the rules refuse future periods).
std::string monthOffset(int offset);

// Minimal valid events of layout 2.01.02 for contributor 11222333 (unless told otherwise).
struct EventFields {
    std::string perApur = monthOffset(-1);
    std::string tpInsc = "1";
    std::string nrInsc = "11222333";
    std::string indRetif = "1";
    std::string nrRecibo;
    std::string tpAmb = "2";
    std::string cnpjPrestador = "11444777000161";
    std::string vlrBruto = "1000,00";
    std::string vlrBase = "1000,00";
    std::string vlrRetencao = "110,00";
    std::string vlrRetSub;              // R-2010 infoTpServ; empty: not informed
    std::string vlrTotalRet;            // default: vlrRetencao
    std::string operation = "inclusao"; // R-1000
    std::string iniValid = monthOffset(-6);
    std::string fimValid;
    std::string newIniValid;      // R-1000 alteracao
    std::string flags2010 = "S";  // R-2099 evtServTm
    std::string flagsRural = "N"; // R-2099 evtComProd, evtCPRB and evtAquis
    std::string classTrib = "99"; // R-1000
    std::string fechRet = "0";    // R-4099
    std::string excludedType = "R-2010";
    std::string id; // default: a fresh Id
    std::string cnpjBenef = "11444777000161";
};

class Events {
public:
    static std::string newId(const std::string& nrInsc = "11222333",
                             const std::string& tpInsc = "1");
    // Unsigned event documents.
    static std::string r1000(const EventFields& s);
    static std::string r2010(const EventFields& s);
    static std::string r2098(const EventFields& s);
    // Rural production sold: CP 100,00, GILRAT 10,00 and SENAR 20,00 (5,00 suspended).
    static std::string r2050(const EventFields& s);
    // Rural production bought from a person, in general and through the PAA: CP 12,00 and
    // 6,00, GILRAT 1,00 and 0,50, SENAR 2,00 and 1,00.
    static std::string r2055(const EventFields& s);
    // CPRB of an Art. 7 service (45,00) and an Art. 8 activity (15,00).
    static std::string r2060(const EventFields& s);
    static std::string r2099(const EventFields& s);
    static std::string r4020(const EventFields& s);
    // One payment to unidentified beneficiaries: base 10000,00, income tax `vlrIR`.
    static std::string r4040(const EventFields& s, const std::string& vlrIR);
    static std::string r4099(const EventFields& s);
    static std::string r9000(const EventFields& s);
    // The same event in layout 1.05.01 (the fixtures' content is valid in both).
    static std::string toLayout1(std::string eventXml);
    // Signed copy (no XML declaration), ready for a batch.
    static std::string sign(const std::string& eventXml, const std::string& pfxName = "client.pfx");
    static std::string idOf(const std::string& eventXml);
    // envioLoteEventosAssincrono holding the signed events.
    static std::string batch(const std::vector<std::string>& signedEvents,
                             const std::string& nrInsc = "11222333");
    // Layout 1.x SOAP request around signed 1.05.01 events.
    static std::string soapBatch(const std::vector<std::string>& signedEvents);
};

// Reading answers.
struct EventResult {
    std::string id;
    std::string returnType; // R-9001 ...
    std::string cdRetorno;
    std::string receipt;
    std::vector<std::string> codes;
    bool duplicate = false;
    std::string document; // the signed return document
};

struct Answer {
    int cdResposta = -1;
    std::string protocol;
    std::vector<std::string> codes;
    std::vector<EventResult> events;
};
Answer parseAnswer(const std::string& xml);
// Empty when a return document validates against its official XSD and its signature holds.
std::string returnProblem(const std::string& document);

// Posts a batch, waits until processed and returns the consultation answer.
Answer sendAndWait(Client& client, const RunningSim& sim, const std::string& batchXml);
Answer waitProcessed(Client& client, const RunningSim& sim, const std::string& protocol);

} // namespace simtest
