// Answer parsers against answers shaped exactly like the official schemas: every fixture is
// signed (as the Receita signs it) and validated against its XSD before it is parsed.
#include "efdreinf/answers.h"
#include "efdreinf/error.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/signer.h"
#include "tests/efdreinf/efdreinf_testenv.h"

#include <gtest/gtest.h>

using namespace efdreinf;

namespace {

// Every fixture's default namespace is this prefix followed by an event or batch name and a layout
// version, such as "evtTotal/v2_01_02".
const std::string Ns2 = "http://www.reinf.esocial.gov.br/schemas/";
// A success status (cdRetorno 0) that still carries one warning occurrence (tpOcorr 2). Its
// dscResp contains an escaped &amp;, so the parser's entity decoding is checked against the plain
// "&" expected later.
const std::string Status0 =
    "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>SUCESSO</descRetorno>"
    "<regOcorrs><tpOcorr>2</tpOcorr><localErroAviso>infoServTom</localErroAviso>"
    "<codResp>MS1234</codResp><dscResp>Aviso de teste &amp; conferência</dscResp></regOcorrs>"
    "</ideStatus></ideRecRetorno>";
// An error status (cdRetorno 1) with one occurrence, whose code MS0030 the R-9005 return is
// expected to expose.
const std::string Status1 =
    "<ideRecRetorno><ideStatus><cdRetorno>1</cdRetorno><descRetorno>ERRO</descRetorno>"
    "<regOcorrs><tpOcorr>1</tpOcorr><localErroAviso>ideEstab/nrInscEstab</localErroAviso>"
    "<codResp>MS0030</codResp><dscResp>Estabelecimento inválido.</dscResp></regOcorrs>"
    "</ideStatus></ideRecRetorno>";
// Contributor identification shared by every event fixture, using the eight-digit root 11222333.
const std::string Contri = "<ideContri><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideContri>";
// Used both as the Id attribute of an evento and as the idEv inside the R-9001 return, so tests
// can check that the two are read the same way.
const std::string EventId = "ID1112223330000002024060110203000003";

// The schema validator and the signer are shared by every test of the suite through static
// pointers. They are built once in SetUpTestSuite and freed in TearDownTestSuite.
class Answers : public testing::Test {
protected:
    // Runs once before the first test of the suite. It uses the patched schema copy from the test
    // environment and the client PFX with its password.
    static void SetUpTestSuite() {
        s_validator = new SchemaValidator(efdtest::patchedSchemasDir());
        s_signer = new XmlSigner(
            Certificate::loadPkcs12(efdtest::clientPfx().string(), efdtest::pfxPassword()));
    }
    // Frees both objects in the reverse order of their creation.
    static void TearDownTestSuite() {
        delete s_signer;
        delete s_validator;
    }

    // A signed document <Reinf xmlns=ns><element id=..>body</element><Signature/></Reinf>,
    // checked against its official schema.
    static std::string signedDocument(const std::string& ns, const std::string& element,
                                      const std::string& id, const std::string& body) {
        // The body is wrapped in a full Reinf document with a declaration before signing, so the
        // output is what the validator and the parser receive.
        const std::string xml = s_signer->sign(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"" + ns + "\"><" + element +
            " id=\"" + id + "\">" + body + "</" + element + "></Reinf>");
        // A schema issue only adds a non-fatal failure, and the document is still returned so the
        // caller's assertions run and report too.
        expectValid(xml);
        return xml;
    }

    // Turns each issue reported by the validator into its own failure message; an empty issue list
    // means the document passed.
    static void expectValid(const std::string& xml) {
        for (const auto& issue : s_validator->validate(xml))
            ADD_FAILURE() << SchemaValidator::formatIssue(issue);
    }

    // A signed R-9001 (evtTotal, layout 2.01.02) with the success status. Its idEv equals EventId,
    // and it has one RTom line whose infoCRTom carries code 116201.
    static std::string r9001() {
        return signedDocument(
            Ns2 + "evtTotal/v2_01_02", "evtTotal", "ID1112223330000002024060110203100001",
            "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status0 +
                "<infoRecEv><nrRecArqBase>1234567890-12-2024-0501-123456</nrRecArqBase>"
                "<nrProtEntr>2.202406.123</nrProtEntr><dhRecepcao>2024-06-01T10:20:31</dhRecepcao>"
                "<dhProcess>2024-06-01T10:21:00</dhProcess><tpEv>R-2010</tpEv><idEv>" +
                EventId +
                "</idEv><hash>abc123=</hash></infoRecEv>"
                "<infoTotal><ideEstab><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc><RTom>"
                "<cnpjPrestador>44555666000181</cnpjPrestador><vlrTotalBaseRet>10000,00"
                "</vlrTotalBaseRet><infoCRTom><CRTom>116201</CRTom><vlrCRTom>1100,00</vlrCRTom>"
                "</infoCRTom></RTom></ideEstab></infoTotal>");
    }

    // A signed R-9005 (evtRet) with the error status Status1 and an empty nrRecArqBase. The test
    // expects that empty value to be read back as an empty string.
    static std::string r9005() {
        return signedDocument(
            Ns2 + "evtRet/v2_01_02", "evtRet", "ID1112223330000002024060110203100002",
            "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status1 +
                "<infoRecEv><nrRecArqBase></nrRecArqBase><nrProtLote>2.202406.124</nrProtLote>"
                "<dhRecepcao>2024-06-01T10:20:31</dhRecepcao><dhProcess>2024-06-01T10:21:00"
                "</dhProcess><tpEv>R-4020</tpEv><idEv>ID1112223330000002024060110203000010"
                "</idEv><hash>def456=</hash></infoRecEv>");
    }

    // Owned by the suite; both stay null outside SetUpTestSuite and TearDownTestSuite.
    static SchemaValidator* s_validator;
    static XmlSigner* s_signer;
};

SchemaValidator* Answers::s_validator = nullptr;
XmlSigner* Answers::s_signer = nullptr;

// Builds an unsigned asynchronous batch answer for contributor 11222333. The status argument goes
// inside <status>, and rest is inserted unchanged after it.
std::string asyncAnswer(const std::string& status, const std::string& rest) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"" + Ns2 +
           "retornoLoteEventosAssincrono/v1_00_00\"><retornoLoteEventosAssincrono>"
           "<ideContribuinte><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideContribuinte>"
           "<status>" +
           status + "</status>" + rest + "</retornoLoteEventosAssincrono></Reinf>";
}

// Keeps the text after the first "?>", so a signed document can be nested inside another one.
// Callers pass documents that start with an XML declaration.
std::string withoutDeclaration(const std::string& xml) {
    return xml.substr(xml.find("?>") + 2);
}

// A reception-only answer must give kind AsyncBatch with the status, protocol and reception time
// taken as text. The millisecond and offset parts of the time are kept, events are empty, and raw
// holds the exact input.
TEST_F(Answers, ReceptionOfAnAsyncBatch) {
    const std::string xml = asyncAnswer(
        "<cdResposta>1</cdResposta><descResposta>Lote recebido com sucesso.</descResposta>",
        "<dadosRecepcaoLote><dhRecepcao>2024-06-01T10:20:31.123-03:00</dhRecepcao>"
        "<versaoAplicativoRecepcao>1.0.0</versaoAplicativoRecepcao>"
        "<protocoloEnvio>2.202406.123</protocoloEnvio></dadosRecepcaoLote>");
    expectValid(xml);
    const Answer a = parseAnswer(xml);
    EXPECT_EQ(a.kind, Answer::Kind::AsyncBatch);
    EXPECT_EQ(a.statusCode, "1");
    EXPECT_EQ(a.statusDescription, "Lote recebido com sucesso.");
    EXPECT_EQ(a.protocoloEnvio, "2.202406.123");
    EXPECT_EQ(a.dhRecepcao, "2024-06-01T10:20:31.123-03:00");
    EXPECT_EQ(a.nrInsc, "11222333");
    EXPECT_TRUE(a.events.empty());
    EXPECT_EQ(a.raw, xml);
}

// A refused batch lists each ocorrencia in document order. Escaped text is decoded, and an
// ocorrencia without localizacao yields an empty string instead of an error.
TEST_F(Answers, RefusedAsyncBatchListsItsOccurrences) {
    const std::string xml = asyncAnswer(
        "<cdResposta>7</cdResposta><descResposta>Lote não recebido.</descResposta>"
        "<ocorrencias><ocorrencia><codigo>MS0001</codigo><descricao>Schema inválido &lt;lote&gt;"
        "</descricao><tipo>1</tipo><localizacao>/Reinf/envioLoteEventos</localizacao>"
        "</ocorrencia><ocorrencia><codigo>MS0002</codigo><descricao>Outra</descricao><tipo>2"
        "</tipo></ocorrencia></ocorrencias>",
        "");
    expectValid(xml);
    const Answer a = parseAnswer(xml);
    EXPECT_EQ(a.statusCode, "7");
    ASSERT_EQ(a.occurrences.size(), 2u);
    EXPECT_EQ(a.occurrences[0].codigo, "MS0001");
    EXPECT_EQ(a.occurrences[0].descricao, "Schema inválido <lote>");
    EXPECT_EQ(a.occurrences[0].tipo, "1");
    EXPECT_EQ(a.occurrences[0].localizacao, "/Reinf/envioLoteEventos");
    EXPECT_EQ(a.occurrences[1].localizacao, "");
}

// Two signed returns are nested in retornoEvento, each with its declaration stripped.
// evtDupl="true" must set duplicate on the first event, and the second event, which has no such
// attribute, must read as not duplicate.
TEST_F(Answers, ProcessedAsyncBatchWithR9001AndR9005) {
    const std::string xml = asyncAnswer(
        "<cdResposta>3</cdResposta><descResposta>Processado com ocorrências.</descResposta>",
        "<dadosRecepcaoLote><dhRecepcao>2024-06-01T10:20:31</dhRecepcao>"
        "<versaoAplicativoRecepcao>1.0</versaoAplicativoRecepcao><protocoloEnvio>2.202406.123"
        "</protocoloEnvio></dadosRecepcaoLote><dadosProcessamentoLote>"
        "<versaoAplicativoProcessamentoLote>2.0</versaoAplicativoProcessamentoLote>"
        "</dadosProcessamentoLote><retornoEventos><evento Id=\"" +
            EventId + "\" evtDupl=\"true\"><retornoEvento>" + withoutDeclaration(r9001()) +
            "</retornoEvento></evento><evento Id=\"ID1112223330000002024060110203000010\">"
            "<retornoEvento>" +
            withoutDeclaration(r9005()) +
            "</retornoEvento></evento>"
            "</retornoEventos>");
    // The whole batch, including both nested signed returns, must satisfy the asynchronous answer
    // schema before it is parsed.
    expectValid(xml);
    const Answer a = parseAnswer(xml);
    EXPECT_EQ(a.statusCode, "3");
    EXPECT_EQ(a.versaoAplicativoProcessamentoLote, "2.0");
    ASSERT_EQ(a.events.size(), 2u);

    EXPECT_EQ(a.events[0].id, EventId);
    EXPECT_TRUE(a.events[0].duplicate);
    // find looks up a return by the local name of its event element; a null result would mean the
    // nested document was not attached to the event.
    const ReturnEvent* total = a.events[0].find("evtTotal");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->cdRetorno, "0");
    EXPECT_EQ(total->descRetorno, "SUCESSO");
    EXPECT_EQ(total->nrRecArqBase, "1234567890-12-2024-0501-123456");
    EXPECT_EQ(total->nrProtEntr, "2.202406.123");
    EXPECT_EQ(total->dhProcess, "2024-06-01T10:21:00");
    EXPECT_EQ(total->tpEv, "R-2010");
    EXPECT_EQ(total->idEv, EventId);
    ASSERT_EQ(total->ocorrencias.size(), 1u);
    EXPECT_EQ(total->ocorrencias[0].codResp, "MS1234");
    EXPECT_EQ(total->ocorrencias[0].dscResp, "Aviso de teste & conferência");
    EXPECT_EQ(total->ocorrencias[0].localErroAviso, "infoServTom");
    // The stored return text must still contain its Signature, so the signed document the answer
    // carried is kept for later checks.
    EXPECT_NE(total->xml.find("<Signature"), std::string::npos) << "keeps the signed return";

    EXPECT_FALSE(a.events[1].duplicate);
    const ReturnEvent* ret = a.events[1].find("evtRet");
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(ret->cdRetorno, "1");
    EXPECT_EQ(ret->nrProtLote, "2.202406.124");
    // An empty element is read as an empty string, not treated as missing or rejected.
    EXPECT_EQ(ret->nrRecArqBase, "");
    EXPECT_EQ(ret->ocorrencias.at(0).codResp, "MS0030");
    // allReturns gathers the returns across all events: one from each of the two events here gives
    // 2.
    EXPECT_EQ(a.allReturns().size(), 2u);
}

// A signed return parsed alone, outside any batch, must give kind ReturnEvents with one entry in
// returns. In R-9011, nrProtEntr comes before nrRecArqBase, the reverse of the R-9001 fixture, and
// both must still be read.
TEST_F(Answers, ClosingReturnsR9011AndR9015) {
    const std::string r9011 = signedDocument(
        Ns2 + "evtTotalContrib/v2_01_02", "evtTotalContrib", "ID1112223330000002024060110203100003",
        "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status0 +
            "<infoRecEv><nrProtEntr>2.202406.200</nrProtEntr><nrRecArqBase>"
            "555-12-2024-0501-9</nrRecArqBase><dhRecepcao>2024-06-01T10:20:31</dhRecepcao>"
            "<dhProcess>2024-06-01T10:22:00</dhProcess><tpEv>R-2099</tpEv><idEv>"
            "ID1112223330000002024060110203000008</idEv><hash>ghi789=</hash></infoRecEv>"
            "<infoTotalContrib><indExistInfo>1</indExistInfo><identEscritDCTF>123456789"
            "</identEscritDCTF></infoTotalContrib>");
    // perApur is read from ideEvento, and kind is the event element's local name.
    Answer a = parseAnswer(r9011);
    EXPECT_EQ(a.kind, Answer::Kind::ReturnEvents);
    ASSERT_EQ(a.returns.size(), 1u);
    EXPECT_EQ(a.returns[0].kind, "evtTotalContrib");
    EXPECT_EQ(a.returns[0].nrProtEntr, "2.202406.200");
    EXPECT_EQ(a.returns[0].nrRecArqBase, "555-12-2024-0501-9");
    EXPECT_EQ(a.returns[0].perApur, "2024-05");

    const std::string r9015 = signedDocument(
        Ns2 + "evtRetCons/v2_01_02", "evtRetCons", "ID1112223330000002024060110203100004",
        "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status0 +
            "<infoRecEv><nrRecArqBase>777-12-2024-0501-9</nrRecArqBase><nrProtLote>"
            "2.202406.300</nrProtLote><dhRecepcao>2024-06-01T10:20:31</dhRecepcao><dhProcess>"
            "2024-06-01T10:23:00</dhProcess><tpEv>R-4099</tpEv><idEv>"
            "ID1112223330000002024060110203000013</idEv><hash>jkl012=</hash><fechRet>0"
            "</fechRet></infoRecEv>");
    // Reassigning the answer must replace the earlier contents; returns holds only the R-9015
    // entry afterwards.
    a = parseAnswer(r9015);
    ASSERT_EQ(a.returns.size(), 1u);
    EXPECT_EQ(a.returns[0].kind, "evtRetCons");
    // fechRet exists only in the closing return of R-9015 and is kept as text.
    EXPECT_EQ(a.returns[0].fechRet, "0");
    EXPECT_EQ(a.returns[0].nrProtLote, "2.202406.300");
    EXPECT_EQ(a.returns[0].tpEv, "R-4099");
}

// A layout 1.05.01 answer arrives inside a SOAP envelope, under
// ReceberLoteEventosResponse/ReceberLoteEventosResult. The parser must unwrap it, read cdStatus as
// statusCode and read the transmitter id. It must take occurrences from
// dadosRegistroOcorrenciaLote, reading localizacaoErroAviso as localizacao, and find the R-5001
// inside an evento with a lowercase id.
TEST_F(Answers, Layout1SoapAnswerWithR5001) {
    const std::string r5001 = signedDocument(
        Ns2 + "evtTotal/v1_05_01", "evtTotal", "ID1112223330000002024060110203100005",
        "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri +
            "<ideRecRetorno><ideStatus><cdRetorno>0</cdRetorno><descRetorno>Sucesso"
            "</descRetorno></ideStatus></ideRecRetorno><infoRecEv><nrProtEntr>"
            "1.2.201805.00000000000000000000000000000000000001</nrProtEntr><dhProcess>"
            "2024-06-01T10:21:00</dhProcess><tpEv>2010</tpEv><idEv>" +
            EventId +
            "</idEv><hash>abc</hash></infoRecEv><infoTotal><nrRecArqBase>"
            "1234567890-12-2024-0501-123456</nrRecArqBase><ideEstab><tpInsc>1</tpInsc>"
            "<nrInsc>11222333000181</nrInsc></ideEstab></infoTotal>");
    // The batch itself is signed here, while the nested R-5001 keeps its own separate signature.
    const std::string batch = s_signer->sign(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"" + Ns2 +
        "retornoLoteEventos/v1_05_01\"><retornoLoteEventos "
        "id=\"ID0000000000000000000000000000000001\">"
        "<ideTransmissor><IdTransmissor>11222333000181</IdTransmissor></ideTransmissor><status>"
        "<cdStatus>0</cdStatus><descRetorno>Lote processado.</descRetorno>"
        "<dadosRegistroOcorrenciaLote><ocorrencias><tipo>2</tipo><localizacaoErroAviso>lote"
        "</localizacaoErroAviso><codigo>MS0100</codigo><descricao>Aviso</descricao></ocorrencias>"
        "</dadosRegistroOcorrenciaLote></status><retornoEventos><evento id=\"" +
        EventId + "\">" + withoutDeclaration(r5001) +
        "</evento></retornoEventos></retornoLoteEventos></Reinf>");
    // Only the batch document is validated; the SOAP envelope around it is not.
    expectValid(batch);
    const std::string soap =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<ReceberLoteEventosResponse xmlns=\"http://sped.fazenda.gov.br/\">"
        "<ReceberLoteEventosResult>" +
        withoutDeclaration(batch) +
        "</ReceberLoteEventosResult></ReceberLoteEventosResponse></s:Body></s:Envelope>";
    const Answer a = parseAnswer(soap);
    EXPECT_EQ(a.kind, Answer::Kind::Layout1Batch);
    EXPECT_EQ(a.statusCode, "0");
    EXPECT_EQ(a.idTransmissor, "11222333000181");
    ASSERT_EQ(a.occurrences.size(), 1u);
    EXPECT_EQ(a.occurrences[0].codigo, "MS0100");
    EXPECT_EQ(a.occurrences[0].localizacao, "lote");
    ASSERT_EQ(a.events.size(), 1u);
    const ReturnEvent* total = a.events[0].find("evtTotal");
    ASSERT_NE(total, nullptr);
    // In layout 1.x, nrRecArqBase sits in infoTotal instead of infoRecEv, and the parser must find
    // it there.
    EXPECT_EQ(total->nrRecArqBase, "1234567890-12-2024-0501-123456") << "1.x keeps it in infoTotal";
    EXPECT_EQ(total->cdRetorno, "0");
}

// The totals reach the engine as exact decimals per CR, nature, period and establishment;
// optional figures the Receita left out stay unset. Fixtures valid against the return XSDs.
TEST_F(Answers, TotalizerFiguresAsExactDecimals) {
    // A shared infoRecEv block for the R-9005 fixture below, with EventId as its idEv.
    const std::string info =
        "<infoRecEv><nrRecArqBase>9-20-2024-0601-9</nrRecArqBase><nrProtLote>2.202406.124"
        "</nrProtLote><dhRecepcao>2024-06-01T10:20:31</dhRecepcao><dhProcess>"
        "2024-06-01T10:21:00</dhProcess><tpEv>R-4020</tpEv><idEv>" +
        EventId + "</idEv><hash>def456=</hash></infoRecEv>";
    // One establishment holds a monthly group (totApurMen) and a daily group (totApurDia), with
    // figures written with a decimal comma. The largest, 99999999999,99, must come back digit for
    // digit.
    const std::string r9005 = signedDocument(
        Ns2 + "evtRet/v2_01_02", "evtRet", "ID1112223330000002024060110203100005",
        "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status0 + info +
            "<infoTotal><ideEstab><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc>"
            "<nrInscBenef>11444777000161</nrInscBenef>"
            "<totApurMen><CRMen>328006</CRMen><vlrBaseCRMen>99999999999,99</vlrBaseCRMen>"
            "<natRend>15001</natRend><totApurTribMen><vlrCRMenInf>1499999999,99</vlrCRMenInf>"
            "<vlrCRMenCalc>1500000000,00</vlrCRMenCalc></totApurTribMen></totApurMen>"
            "<totApurDia><perApurDia>5</perApurDia><CRDia>047301</CRDia><vlrBaseCRDia>100,10"
            "</vlrBaseCRDia><vlrBaseCRDiaSusp>50,05</vlrBaseCRDiaSusp><natRend>15001</natRend>"
            "<totApurTribDia><vlrCRDiaInf>15,01</vlrCRDiaInf><vlrCRDiaSuspInf>7,50"
            "</vlrCRDiaSuspInf></totApurTribDia></totApurDia></ideEstab></infoTotal>");
    // Each group becomes one TotalLine, in document order, so the monthly line comes first and the
    // daily line second.
    Answer a = parseAnswer(r9005);
    ASSERT_EQ(a.returns.at(0).totals.size(), 2u);
    const TotalLine& month = a.returns[0].totals[0];
    EXPECT_EQ(month.group, "totApurMen");
    EXPECT_EQ(month.nrInsc, "11222333000181");
    // nrInscBenef is stored as the counterpart and natRend as the nature of the line.
    EXPECT_EQ(month.counterpart, "11444777000161");
    EXPECT_EQ(month.code, "328006");
    EXPECT_EQ(month.nature, "15001");
    EXPECT_EQ(month.period, "mensal");
    // toString(2) prints the decimal with a dot and two places, so "99999999999,99" must read back
    // as "99999999999.99".
    EXPECT_EQ(month.base->toString(2), "99999999999.99") << "no binary floating point";
    EXPECT_EQ(month.informed.toString(2), "1499999999.99");
    EXPECT_EQ(month.calculated->toString(2), "1500000000.00");
    // The monthly group has no suspended figure, so that optional value stays unset instead of
    // becoming zero.
    EXPECT_FALSE(month.suspended.has_value());
    // perApurDia 5 becomes periodNumber 5. CRDia keeps its leading zero because codes are held as
    // text, and vlrBaseCRDiaSusp and vlrCRDiaSuspInf fill suspendedBase and suspended. No
    // calculated figure is given, so calculated stays unset.
    const TotalLine& day = a.returns[0].totals[1];
    EXPECT_EQ(day.period, "diario");
    EXPECT_EQ(day.periodNumber, 5);
    EXPECT_EQ(day.code, "047301");
    EXPECT_EQ(day.suspendedBase->toString(2), "50.05");
    EXPECT_EQ(day.suspended->toString(2), "7.50");
    EXPECT_FALSE(day.calculated.has_value());

    // An R-9001 RTom block with two infoCRTom entries must give one line per entry. The provider's
    // CNPJ is the counterpart, and vlrTotalBaseRet is the base checked on the first line.
    const std::string r9001 = signedDocument(
        Ns2 + "evtTotal/v2_01_02", "evtTotal", "ID1112223330000002024060110203100006",
        "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status0 +
            "<infoRecEv><nrRecArqBase>8-10-2024-0601-8</nrRecArqBase><nrProtEntr>2.202406.123"
            "</nrProtEntr><dhRecepcao>2024-06-01T10:20:31</dhRecepcao><dhProcess>"
            "2024-06-01T10:21:00</dhProcess><tpEv>R-2010</tpEv><idEv>" +
            EventId +
            "</idEv><hash>abc123=</hash></infoRecEv><infoTotal><ideEstab><tpInsc>1</tpInsc>"
            "<nrInsc>11222333000181</nrInsc><RTom><cnpjPrestador>11444777000161</cnpjPrestador>"
            "<vlrTotalBaseRet>1000,00</vlrTotalBaseRet><infoCRTom><CRTom>116201</CRTom>"
            "<vlrCRTom>110,00</vlrCRTom><vlrCRTomSusp>5,00</vlrCRTomSusp></infoCRTom><infoCRTom>"
            "<CRTom>114106</CRTom><vlrCRTom>20,00</vlrCRTom></infoCRTom></RTom></ideEstab>"
            "</infoTotal>");
    a = parseAnswer(r9001);
    const auto& services = a.returns.at(0).totals;
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0].group, "RTom");
    EXPECT_EQ(services[0].counterpart, "11444777000161");
    EXPECT_EQ(services[0].base->toString(2), "1000.00");
    EXPECT_EQ(services[0].code, "116201");
    EXPECT_EQ(services[0].informed.toString(2), "110.00");
    // vlrCRTomSusp fills suspended, and it appears only in the first infoCRTom.
    EXPECT_EQ(services[0].suspended->toString(2), "5.00");
    EXPECT_EQ(services[1].code, "114106");
    EXPECT_EQ(services[1].informed.toString(2), "20.00");

    // In R-9015, the totals sit under infoCR_CNR. indExistInfo and identEscritDCTF are kept as
    // text, so the leading zeros of "00000777" survive. A totApurSem group becomes a "semanal"
    // line whose periodNumber comes from perApurSem.
    const std::string r9015 = signedDocument(
        Ns2 + "evtRetCons/v2_01_02", "evtRetCons", "ID1112223330000002024060110203100007",
        "<ideEvento><perApur>2024-05</perApur></ideEvento>" + Contri + Status0 +
            "<infoRecEv><nrRecArqBase>777-12-2024-0501-9</nrRecArqBase><dhRecepcao>"
            "2024-06-01T10:20:31</dhRecepcao><dhProcess>2024-06-01T10:23:00</dhProcess><tpEv>"
            "R-4099</tpEv><idEv>ID1112223330000002024060110203000013</idEv><hash>jkl012=</hash>"
            "<fechRet>0</fechRet></infoRecEv><infoCR_CNR><indExistInfo>1</indExistInfo>"
            "<identEscritDCTF>00000777</identEscritDCTF><totApurSem><perApurSem>2</perApurSem>"
            "<CRSem>625604</CRSem><vlrCRSemInf>30,00</vlrCRSemInf><vlrCRSemDCTF>31,00"
            "</vlrCRSemDCTF><natRend>17001</natRend></totApurSem></infoCR_CNR>");
    a = parseAnswer(r9015);
    EXPECT_EQ(a.returns.at(0).indExistInfo, "1");
    EXPECT_EQ(a.returns[0].identEscritDCTF, "00000777");
    ASSERT_EQ(a.returns[0].totals.size(), 1u);
    const TotalLine& week = a.returns[0].totals[0];
    EXPECT_EQ(week.period, "semanal");
    EXPECT_EQ(week.periodNumber, 2);
    EXPECT_EQ(week.informed.toString(2), "30.00");
    // vlrCRSemDCTF fills dctf. No base figure is present, so base stays unset.
    EXPECT_EQ(week.dctf->toString(2), "31.00");
    EXPECT_FALSE(week.base.has_value());

    // Replacing a zero with the letter O in vlrCRSemInf must make parseAnswer throw AnswerError,
    // not return zero or drop the line.
    std::string damaged = r9015;
    damaged.replace(damaged.find("30,00"), 5, "3O,00");
    EXPECT_THROW(parseAnswer(damaged), AnswerError) << "a damaged figure is not read as zero";
}

// Each input must throw AnswerError. The inputs are a document declaring an external entity, one
// referencing an external DTD, text that is not XML, empty input, and a Reinf root whose only
// child is unknown.
TEST(AnswerParsing, RefusesDtdsEntitiesAndGarbage) {
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<Reinf><evtTotal>&x;</evtTotal></Reinf>",
        "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://127.0.0.1:1/x.dtd\"><Reinf/>",
        "not xml at all",
        "",
        "<Reinf><outra/></Reinf>",
    };
    for (const auto& text : cases)
        EXPECT_THROW(parseAnswer(text), AnswerError) << text;
}

// Damaged answers (cut, flipped bytes, repeated pieces) must end in an AnswerError or a
// parsed answer, never in a crash or another exception.
TEST(AnswerParsing, SurvivesDamagedText) {
    // The base text is a valid unsigned asynchronous answer with one nested evtTotal, which gives
    // the damage routine every parsing path to hit.
    const std::string valid = asyncAnswer(
        "<cdResposta>3</cdResposta><descResposta>x</descResposta><ocorrencias><ocorrencia>"
        "<codigo>1</codigo><descricao>d</descricao><tipo>1</tipo></ocorrencia></ocorrencias>",
        "<retornoEventos><evento Id=\"" + EventId + "\"><retornoEvento><Reinf xmlns=\"" + Ns2 +
            "evtTotal/v2_01_02\"><evtTotal id=\"a\">" + Contri + Status0 +
            "<infoRecEv><nrRecArqBase>1</nrRecArqBase></infoRecEv></evtTotal></Reinf>"
            "</retornoEvento></evento></retornoEventos>");
    // A fixed seed makes the same 3000 damaged texts on every run, so any failure can be
    // reproduced.
    std::uint32_t seed = 12345;
    // A linear congruential step; unsigned 32-bit arithmetic wraps modulo 2^32, so the sequence
    // does not depend on the platform.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        // Each iteration applies between one and four edits to a fresh copy of the valid text.
        const int edits = 1 + static_cast<int>(next() % 4);
        // Stops once the text is empty, because next() % text.size() would otherwise divide by
        // zero.
        for (int k = 0; k < edits && !text.empty(); ++k) {
            const std::size_t pos = next() % text.size();
            // There are three kinds of damage. The first cuts the text at pos, and pos 0 empties
            // it. The second overwrites one byte with any value. The third inserts a copy of 1 to
            // 40 characters taken from a random offset; substr stops at the end of the string.
            switch (next() % 3) {
            case 0:
                text.resize(pos);
                break;
            case 1:
                text[pos] = static_cast<char>(next() & 0xFF);
                break;
            default:
                text.insert(pos, text.substr(next() % text.size(), 1 + next() % 40));
            }
        }
        // Only AnswerError is caught, so any other exception escapes and fails the test.
        try {
            parseAnswer(text);
        } catch (const AnswerError&) {
        }
    }
}

// A SOAP Fault must give kind SoapFault, with the faultstring text as statusDescription.
TEST(AnswerParsing, ReadsASoapFault) {
    const Answer a = parseAnswer(
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
        "<faultcode>s:Client</faultcode><faultstring>Certificado inválido</faultstring>"
        "</s:Fault></s:Body></s:Envelope>");
    EXPECT_EQ(a.kind, Answer::Kind::SoapFault);
    EXPECT_EQ(a.statusDescription, "Certificado inválido");
}

} // namespace
