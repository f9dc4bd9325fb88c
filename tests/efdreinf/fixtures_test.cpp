// Every event type of every layout, built from the fixtures that fill every optional group:
// valid for the official XSD, signature verified by the xmlsec1 command-line tool, and a
// tampered copy refused by it.
#include "efdreinf/eventpipeline.h"
#include "efdreinf/eventwriter.h"
#include "efdreinf/samples.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/signer.h"
#include "efdreinf/xmldoc.h"
#include "tests/efdreinf/efdreinf_testenv.h"

#include <gtest/gtest.h>

using namespace efdreinf;

namespace {

struct Case {
    Layout layout;
    EventType type;
};

// Builds the gtest name from the layout folder name and the event code with its first hyphen
// removed, because gtest names may hold only letters, digits and underscores. For example, code
// "R-4010" in layout folder "2_01_02" gives "2_01_02_R4010". Every code must contain a hyphen: if
// it has none, find returns npos and erase throws std::out_of_range.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string code = eventTypeInfo(info.param.type).code;
    code.erase(code.find('-'), 1);
    return std::string(layoutFolderName(info.param.layout)) + "_" + code;
}

// Makes one case per sample event of each of the two layouts, taking the type from the event
// itself. A sample added to sampleEvents is therefore tested here with no change to this file.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (Layout layout : {Layout::V2_01_02, Layout::V1_05_01})
        for (const Event& event : sampleEvents(layout))
            cases.push_back({layout, eventTypeOf(event)});
    return cases;
}

// Runs the xmlsec1 verifier with the test CA as the trust anchor and returns the shell's exit
// status, where 0 means verified. The --id-attr:id option names the element, as
// "namespace:element", whose id attribute the Reference URI "#..." points at. Paths are
// single-quoted for the shell.
int verifyWithXmlsec1(const std::filesystem::path& file, EventType type, Layout layout,
                      std::string* output) {
    const std::string node = eventNamespace(type, layout) + ":" + eventTypeInfo(type).element;
    return efdtest::run("xmlsec1 --verify --trusted-pem '" +
                            (efdtest::certsDir() / "ca.crt").string() + "' --id-attr:id '" + node +
                            "' '" + file.string() + "'",
                        output);
}

// The signer loads the PFX and the validator loads the schemas once per suite. All parameterised
// cases share them through the static pointers. SetUpTestSuite runs before the first case and
// TearDownTestSuite after the last.
class EventFixture : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        s_signer = new XmlSigner(
            Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword()));
        s_validator = new SchemaValidator(efdtest::schemasDir());
    }
    static void TearDownTestSuite() {
        delete s_signer;
        delete s_validator;
    }
    static XmlSigner* s_signer;
    static SchemaValidator* s_validator;
};

XmlSigner* EventFixture::s_signer = nullptr;
SchemaValidator* EventFixture::s_validator = nullptr;

TEST_P(EventFixture, ValidatesAndSignatureVerifiesIndependently) {
    const Case c = GetParam();
    // Writes and signs the fully filled sample in one call. The date-time is fixed, so every run
    // starts from the same input.
    const SignedEvent signedEvent =
        buildSignedEvent(sampleEvent(c.type, c.layout), c.layout, Environment::Restricted,
                         orvix::DateTime::fromYmd(2024, 6, 1, 10, 20, 30), *s_signer, nullptr);

    // Each schema issue is a separate non-fatal failure, so all of one event's issues are reported
    // and the signature checks below still run.
    const auto issues = s_validator->validate(signedEvent.xml);
    for (const auto& issue : issues)
        ADD_FAILURE() << SchemaValidator::formatIssue(issue);

    EXPECT_EQ(signedEvent.xml.find("<?xml"), 0u);
    // There must be exactly one XML declaration, at offset 0. The second search starts at 1, so it
    // catches only a repeat.
    EXPECT_EQ(signedEvent.xml.find("<?xml", 1), std::string::npos);
    EXPECT_EQ(signedEvent.xml.find('\n'), std::string::npos) << "formatting characters";

    // xmlsec1 reads a file, so the signed text goes into a temporary folder that is removed when
    // the test ends.
    efdtest::TempDir dir;
    const auto file = dir.path() / "event.xml";
    efdtest::writeFile(file, signedEvent.xml);
    std::string output;
    EXPECT_EQ(verifyWithXmlsec1(file, c.type, c.layout, &output), 0) << output;

    // Tampering overwrites a 9-character text inside the signed content with another 9-character
    // text. The digest changes and nothing else does, so xmlsec1 must now refuse the file.
    std::string tampered = signedEvent.xml;
    const auto pos = tampered.find("Orvix 1.0");
    // Stops the case if the text is missing, because replace at npos would throw instead of
    // failing cleanly.
    ASSERT_NE(pos, std::string::npos);
    tampered.replace(pos, 9, "Orvix 1.1");
    efdtest::writeFile(file, tampered);
    EXPECT_NE(verifyWithXmlsec1(file, c.type, c.layout, &output), 0) << output;
}

// The pipeline signs the written text without a tree; the bytes are those of signing the
// parsed document.
TEST_P(EventFixture, SigningTheWrittenTextGivesTheBytesOfSigningTheTree) {
    const Case c = GetParam();
    const std::string written =
        writeEvent(sampleEvent(c.type, c.layout),
                   {c.layout, Environment::Restricted, "ID1123456780000002024060110203000001"});
    // signWritten returns an empty string when it declines the text. The writer's own output must
    // never be declined.
    const std::string fromText = s_signer->signWritten(written);
    ASSERT_FALSE(fromText.empty());
    // sign goes through the parsed tree. Both paths must give identical bytes.
    EXPECT_EQ(fromText, s_signer->sign(written));
}

// Instantiates every TEST_P above once per Case, named by caseName.
INSTANTIATE_TEST_SUITE_P(AllEvents, EventFixture, testing::ValuesIn(allCases()), caseName);

// Text of another shape than the writer's is left to the tree, which still signs it.
TEST(Signature, TextTheWriterWouldNotWriteIsSignedThroughTheTree) {
    const XmlSigner signer(
        Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword()));
    // A minimal document with one root and one evt child carrying id ID1. Each case appends a
    // shape that differs from the writer's output.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"urn:r\">"
                             "<evt id=\"ID1\">";
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"comment", head + "<a>1<!-- c --></a></evt></Reinf>"},
        {"attribute on an inner element", head + "<a b=\"1\">1</a></evt></Reinf>"},
        {"character reference", head + "<a>&#13;</a></evt></Reinf>"},
        {"quote entity", head + "<a>&quot;</a></evt></Reinf>"},
        {"empty-element tag", head + "<a/></evt></Reinf>"},
        {"line break", head + "<a>1\n2</a></evt></Reinf>"},
        {"prefixed element", head + "<p:a xmlns:p=\"urn:p\">1</p:a></evt></Reinf>"},
        {"a second child of the root", head + "<a>1</a></evt><evt id=\"ID2\"></evt></Reinf>"},
    };
    // For every shape, signWritten must decline by returning an empty string, while sign still
    // produces a SignatureValue through the tree.
    for (const auto& c : cases) {
        EXPECT_EQ(signer.signWritten(c.xml), "") << c.name;
        EXPECT_NE(signer.sign(c.xml).find("<SignatureValue>"), std::string::npos) << c.name;
    }
}

TEST(Signature, KeyInfoCarriesOnlyTheEndCertificateAndTheReferencePointsAtTheId) {
    // The test PFX carries the CA too: it must not reach KeyInfo.
    const XmlSigner signer(
        Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword()));
    const SignedEvent e =
        buildSignedEvent(sampleEvent(EventType::R2098), Layout::V2_01_02, Environment::Production,
                         orvix::DateTime::now(), signer, nullptr);
    XmlDocPtr doc = parseXml<std::runtime_error>(e.xml, "signed");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // The Signature must be the root's second element child, directly after the event element, and
    // also its last.
    xmlNode* signature = nextElement(firstElementChild(root));
    ASSERT_EQ(localName(signature), "Signature");
    EXPECT_EQ(nextElement(signature), nullptr) << "Signature must be the last child";
    // Counts the certificate elements by restarting the search one past each match. Exactly one
    // means the CA from the PFX was left out.
    std::size_t certificates = 0;
    for (auto pos = e.xml.find("<X509Certificate>"); pos != std::string::npos;
         pos = e.xml.find("<X509Certificate>", pos + 1))
        ++certificates;
    EXPECT_EQ(certificates, 1u);
    // The Reference URI is "#" followed by the event id reported in SignedEvent.
    EXPECT_NE(e.xml.find("URI=\"#" + e.id + "\""), std::string::npos);
    // Checks the algorithm identifiers by substring: inclusive canonicalisation 1.0, RSA-SHA256
    // signature, SHA-256 digest.
    EXPECT_NE(e.xml.find("xml-c14n-20010315"), std::string::npos);
    EXPECT_NE(e.xml.find("xmldsig-more#rsa-sha256"), std::string::npos);
    EXPECT_NE(e.xml.find("xmlenc#sha256"), std::string::npos);
    // Environment::Production must be written as tpAmb 1.
    EXPECT_NE(e.xml.find("<tpAmb>1</tpAmb>"), std::string::npos);
}

TEST(Signature, SpecialCharactersSurviveTheRoundTrip) {
    const XmlSigner signer(
        Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword()));
    const SignedEvent e =
        buildSignedEvent(sampleEvent(EventType::R2010), Layout::V2_01_02, Environment::Restricted,
                         orvix::DateTime::now(), signer, nullptr);
    XmlDocPtr doc = parseXml<std::runtime_error>(e.xml, "signed");
    // Walks by element name from the event element: infoServTom, ideEstabObra, idePrestServ, nfs.
    xmlNode* nfs = childNamed(
        childNamed(childNamed(childNamed(firstElementChild(xmlDocGetRootElement(doc.get())),
                                         "infoServTom"),
                              "ideEstabObra"),
                   "idePrestServ"),
        "nfs");
    // The text holds &, <, >, both quote characters and non-ASCII letters. After escaping on
    // write, signing and parsing back, it must come out unchanged.
    EXPECT_EQ(childText(nfs, "obs"), "Manutenção & Reparo <Ltda> \"Aço\" 'Pinhão'");
}

} // namespace
