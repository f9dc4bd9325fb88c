// reinf-tool as support staff run it: samples for every layout, sign, validate, answer.
#include "efdreinf/layout.h"
#include "efdreinf/samples.h"
#include "tests/efdreinf/efdreinf_testenv.h"

#include <gtest/gtest.h>

using namespace efdreinf;
namespace fs = std::filesystem;

namespace {

// Runs the REINF_TOOL binary, with its path quoted and the arguments appended verbatim, so callers
// quote their own paths. Returns stdout and stderr together. The exit status goes to rc only when
// rc is given.
std::string tool(const std::string& arguments, int* rc = nullptr) {
    std::string output;
    const int status = efdtest::run(std::string("'") + REINF_TOOL + "' " + arguments, &output);
    if (rc)
        *rc = status;
    return output;
}

// Passes the password as a file path rather than on the command line.
std::string certificateOptions() {
    return "--pfx '" + efdtest::clientPfx().string() + "' --password-file '" +
           (efdtest::certsDir() / "pfx-password").string() + "'";
}

TEST(ReinfTool, SamplesWritesEveryEventOfEveryLayoutSignedAndValid) {
    efdtest::TempDir dir;
    int rc = -1;
    // A single samples run must write every layout's events, signing with the test PFX.
    const std::string output =
        tool("samples " + certificateOptions() + " --out '" + dir.path().string() +
                 "' --schemas '" + efdtest::schemasDir().string() + "'",
             &rc);
    ASSERT_EQ(rc, 0) << output;
    // Each sample must exist as layout folder/code.xml and pass the tool's own validate command. A
    // missing file stops the test before validate is run on it.
    for (Layout layout : {Layout::V2_01_02, Layout::V1_05_01}) {
        for (const Event& event : sampleEvents(layout)) {
            const fs::path file = dir.path() / layoutFolderName(layout) /
                                  (std::string(eventTypeInfo(eventTypeOf(event)).code) + ".xml");
            ASSERT_TRUE(fs::exists(file)) << file;
            const std::string check = tool("validate '" + file.string() + "' --schemas '" +
                                               efdtest::schemasDir().string() + "'",
                                           &rc);
            EXPECT_EQ(rc, 0) << file << ": " << check;
        }
    }
    // R-4010 is written for 2_01_02 but must not be written for 1_05_01.
    EXPECT_TRUE(fs::exists(dir.path() / "2_01_02" / "R-4010.xml"));
    EXPECT_FALSE(fs::exists(dir.path() / "1_05_01" / "R-4010.xml"));
}

TEST(ReinfTool, SignsAnExistingEventAndReportsSchemaErrors) {
    efdtest::TempDir dir;
    const fs::path in = dir.path() / "in.xml";
    const fs::path out = dir.path() / "out.xml";
    // A hand-written, unsigned event. Signing it is the only difference between in.xml and
    // out.xml.
    efdtest::writeFile(
        in, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"http://www.reinf.esocial."
            "gov.br/schemas/evtReabreEvPer/v2_01_02\"><evtReabreEvPer id=\"ID11122233300000020"
            "24060110203000007\"><ideEvento><perApur>2024-05</perApur><tpAmb>2</tpAmb><procEmi>1"
            "</procEmi><verProc>1.0</verProc></ideEvento><ideContri><tpInsc>1</tpInsc><nrInsc>"
            "11222333</nrInsc></ideContri></evtReabreEvPer></Reinf>");
    int rc = -1;
    std::string output =
        tool("sign '" + in.string() + "' '" + out.string() + "' " + certificateOptions(), &rc);
    ASSERT_EQ(rc, 0) << output;
    output = tool(
        "validate '" + out.string() + "' --schemas '" + efdtest::schemasDir().string() + "'", &rc);
    EXPECT_EQ(rc, 0) << output;
    output = tool(
        "validate '" + in.string() + "' --schemas '" + efdtest::schemasDir().string() + "'", &rc);
    // Validating the unsigned input must exit with 1. The message must use the alert format: the
    // TAG path, then the event ID, then the line number.
    EXPECT_EQ(rc, 1);
    EXPECT_NE(output.find("TAG:Reinf ID:ID1112223330000002024060110203000007/Reinf(linha 1) - "),
              std::string::npos)
        << output;
}

TEST(ReinfTool, PrintsAParsedAnswerAndFailsOnGarbage) {
    efdtest::TempDir dir;
    const fs::path file = dir.path() / "answer.xml";
    efdtest::writeFile(
        file, "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/retornoLoteEventosAssincrono/"
              "v1_00_00\"><retornoLoteEventosAssincrono><ideContribuinte><tpInsc>1</tpInsc>"
              "<nrInsc>11222333</nrInsc></ideContribuinte><status><cdResposta>1</cdResposta>"
              "<descResposta>Recebido</descResposta></status><dadosRecepcaoLote><dhRecepcao>"
              "2024-06-01T10:00:00</dhRecepcao><versaoAplicativoRecepcao>1</versaoAplicativo"
              "Recepcao><protocoloEnvio>2.202406.9</protocoloEnvio></dadosRecepcaoLote>"
              "</retornoLoteEventosAssincrono></Reinf>");
    int rc = -1;
    // answer parses the response document and prints its fields as "name: value".
    std::string output = tool("answer '" + file.string() + "'", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(output.find("protocoloEnvio: 2.202406.9"), std::string::npos) << output;
    EXPECT_NE(output.find("status: 1"), std::string::npos) << output;
    // Input that is not XML must give exit status 1 and the unreadable-answer message.
    efdtest::writeFile(file, "garbage");
    output = tool("answer '" + file.string() + "'", &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(output.find("Resposta da EFD-Reinf ilegível"), std::string::npos) << output;
}

} // namespace
