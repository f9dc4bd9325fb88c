// Layout rules the writer applies before anything is signed: Id, contributor number,
// amounts, omitted optional tags, refused values naming their field.
#include "efdreinf/error.h"
#include "efdreinf/eventid.h"
#include "efdreinf/eventpipeline.h"
#include "efdreinf/eventwriter.h"
#include "efdreinf/samples.h"

#include <gtest/gtest.h>

using namespace efdreinf;

namespace {

// Fixed moment from which every Id in this file is built; in the Id it appears as 20230510120000.
const orvix::DateTime When = orvix::DateTime::fromYmd(2023, 5, 10, 12, 0, 0);

// Writes in the restricted environment with an Id derived from the event and When, under V2_01_02
// unless a layout is given.
std::string write(const Event& event, Layout layout = Layout::V2_01_02) {
    return writeEvent(event, {layout, Environment::Restricted, eventIdFor(event, When)});
}

// Returns the ValidationError message, or "(no error)" when writing succeeds, so a failed find
// prints something readable instead of ending the test.
std::string writeError(const Event& event, Layout layout = Layout::V2_01_02) {
    try {
        write(event, layout);
    } catch (const ValidationError& e) {
        return e.what();
    }
    return "(no error)";
}

// An Id is "ID", the inscription type, the 14-digit contributor number, the 14-digit moment and a
// 5-digit sequence: 2 + 1 + 14 + 14 + 5 = 36 characters.
TEST(EventId, FollowsTheLayoutRule) {
    struct Row {
        int tpInsc;
        const char* digits;
        const char* natJur;
        long long key;
        const char* expected;
    };
    // With an empty natJur or 2062, only the 8-digit root is kept and it is padded with zeros
    // (12345678000000), while 1015 and 1341 keep all 14 digits. A CPF is padded to 12345678909000.
    // The key keeps its last five digits, so 123456 gives 23456 and 100000 gives 00000.
    const Row rows[] = {
        {1, "12345678000195", "", 1, "ID1123456780000002023051012000000001"},
        {1, "12345678000195", "2062", 42, "ID1123456780000002023051012000000042"},
        {1, "12345678000195", "1015", 7, "ID1123456780001952023051012000000007"}, // public body
        {1, "12345678000195", "1341", 7, "ID1123456780001952023051012000000007"},
        {2, "12345678909", "", 1, "ID2123456789090002023051012000000001"},
        {1, "12345678000195", "", 123456, "ID1123456780000002023051012000023456"},
        {1, "12345678000195", "", 100000, "ID1123456780000002023051012000000000"},
    };
    for (const Row& r : rows) {
        const std::string id =
            makeEventId(r.tpInsc, contributorNumber(r.tpInsc, r.digits, r.natJur), When, r.key);
        EXPECT_EQ(id, r.expected) << r.digits << " " << r.natJur << " " << r.key;
        EXPECT_EQ(id.size(), 36u);
    }
}

// Type 1 needs exactly 14 digits and type 2 exactly 11, so 13 digits, 10 digits and a punctuated
// CNPJ all throw.
TEST(EventId, RefusesInscriptionsOfTheWrongLength) {
    EXPECT_THROW(contributorNumber(1, "1234567800019"), ValidationError);
    EXPECT_THROW(contributorNumber(2, "1234567890"), ValidationError);
    EXPECT_THROW(contributorNumber(1, "12.345.678/0001-95"), ValidationError);
}

// The body's nrInsc follows the same choice: the sample's own nature gives the root 11222333, and
// natJur 1040 gives the full 14 digits.
TEST(Writer, ContributorNumberIsTheRootInTheBodyAndTheId) {
    auto e = std::get<R2098>(sampleEvent(EventType::R2098));
    const std::string xml = write(e);
    EXPECT_NE(xml.find("<nrInsc>11222333</nrInsc>"), std::string::npos);
    e.ideContri.natJur = "1040";
    EXPECT_NE(write(e).find("<nrInsc>11222333000181</nrInsc>"), std::string::npos);
}

// Amounts are written with two decimals and a comma. Under V2_01_02 the integer part holds at most
// 12 digits, so 999999999999,99 passes and 1000000000000.00 is refused, naming the field's full
// path.
TEST(Writer, AmountsUseTheDecimalCommaAndTheLayoutsLimit) {
    auto e = std::get<R4080>(sampleEvent(EventType::R4080));
    auto& rec = e.ideRend[0].infoRec[0];
    rec.vlrBruto = orvix::Decimal::fromString("1234.5");
    // A required amount of zero is still written as 0,00, unlike the optional zeros that are
    // dropped in the omission test.
    rec.vlrBaseIR = orvix::Decimal::fromString("0");
    rec.vlrIR = orvix::Decimal::fromString("999999999999.99");
    const std::string xml = write(e);
    EXPECT_NE(xml.find("<vlrBruto>1234,50</vlrBruto>"), std::string::npos);
    EXPECT_NE(xml.find("<vlrBaseIR>0,00</vlrBaseIR>"), std::string::npos) << "required zero";
    EXPECT_NE(xml.find("<vlrIR>999999999999,99</vlrIR>"), std::string::npos);

    rec.vlrIR = orvix::Decimal::fromString("1000000000000.00");
    EXPECT_NE(writeError(e).find("Campo ideEstab/ideFont/ideRend/infoRec/vlrIR"),
              std::string::npos);
    // A negative amount gets its own message, separate from the limit's.
    rec.vlrIR = orvix::Decimal::fromString("-1.00");
    EXPECT_NE(writeError(e).find("vlrIR: valor negativo"), std::string::npos);
}

// The older layout allows 14 integer digits, so a value that V1_05_01 writes is refused under
// V2_01_02.
TEST(Writer, Layout1AcceptsFourteenIntegerDigits) {
    auto e = std::get<R2050>(sampleEvent(EventType::R2050, Layout::V1_05_01));
    e.vlrRecBrutaTotal = orvix::Decimal::fromString("12345678901234.56");
    EXPECT_NE(write(e, Layout::V1_05_01).find("<vlrRecBrutaTotal>12345678901234,56<"),
              std::string::npos);
    EXPECT_NE(writeError(e, Layout::V2_01_02).find("vlrRecBrutaTotal"), std::string::npos);
}

// An optional tag disappears in three ways: a zero amount, an unset optional, and text made only
// of blanks.
TEST(Writer, OmitsEmptyAndZeroOptionalTags) {
    auto e = std::get<R2010>(sampleEvent(EventType::R2010));
    e.vlrTotalRetAdic = orvix::Decimal(0);
    e.vlrTotalNRetPrinc.reset();
    e.nfs[0].obs = "   ";
    const std::string xml = write(e);
    EXPECT_EQ(xml.find("vlrTotalRetAdic"), std::string::npos);
    EXPECT_EQ(xml.find("vlrTotalNRetPrinc"), std::string::npos);
    EXPECT_EQ(xml.find("<obs>"), std::string::npos);
}

// Each row breaks one field of a sample event; the message must contain the field's path followed
// by the reason, in Portuguese.
TEST(Writer, RefusesBadFieldsNamingThem) {
    struct Row {
        const char* what;
        Event event;
        const char* expected;
    };
    auto noContact = std::get<R1000>(sampleEvent(EventType::R1000));
    noContact.infoCadastro.contato.nmCtt = "";
    auto shortCnpj = std::get<R2010>(sampleEvent(EventType::R2010));
    shortCnpj.cnpjPrestador = "4455566600018";
    auto longText = std::get<R2010>(sampleEvent(EventType::R2010));
    longText.nfs[0].serie = "ABCDEF";
    auto noPeriod = std::get<R4099>(sampleEvent(EventType::R4099));
    noPeriod.ideEvento.perApur = "2024-13";
    auto noReceipt = std::get<R4020>(sampleEvent(EventType::R4020));
    noReceipt.ideEvento.nrRecibo.clear();
    auto badCpf = std::get<R4010>(sampleEvent(EventType::R4010));
    badCpf.cpfBenef = "123";
    auto noDate = std::get<R4040>(sampleEvent(EventType::R4040));
    // A default-constructed date counts as missing.
    noDate.ideNat[0].infoPgto[0].dtFG = {};
    // Invalid UTF-8 and a code point that XML forbids are refused with the same message.
    auto badUtf8 = std::get<R2099>(sampleEvent(EventType::R2099));
    badUtf8.ideRespInf->nmResp = "Jos\xe9";
    auto notXml = std::get<R2099>(sampleEvent(EventType::R2099));
    notXml.ideRespInf->nmResp = "Jos\xef\xbf\xbf"; // U+FFFF: valid UTF-8, never valid XML
    const Row rows[] = {
        {"missing name", noContact,
         "Campo infoContri/alteracao/infoCadastro/contato/nmCtt: campo obrigatório"},
        {"short CNPJ", shortCnpj,
         "idePrestServ/cnpjPrestador: informe somente números com 14 dígitos"},
        {"long text", longText, "nfs/serie: texto com mais de 5 caracteres"},
        {"bad period", noPeriod, "ideEvento/perApur: período deve ter o formato AAAA-MM"},
        {"retification without receipt", noReceipt,
         "ideEvento/nrRecibo: obrigatório na retificação"},
        {"short CPF", badCpf, "ideBenef/cpfBenef: informe somente números com 11 dígitos"},
        {"missing date", noDate, "infoPgto/dtFG: data obrigatória"},
        {"bad UTF-8", badUtf8, "ideRespInf/nmResp: texto com caracteres inválidos"},
        {"character XML forbids", notXml, "ideRespInf/nmResp: texto com caracteres inválidos"},
    };
    // When the expected text is missing, the row's name and the actual message are printed.
    for (const Row& r : rows)
        EXPECT_NE(writeError(r.event).find(r.expected), std::string::npos)
            << r.what << ": " << writeError(r.event);
}

// R4010 has no form in V1_05_01, so writing it throws ReinfError instead of producing XML.
TEST(Writer, RefusesAnEventTheLayoutDoesNotHave) {
    EXPECT_THROW(write(sampleEvent(EventType::R4010), Layout::V1_05_01), ReinfError);
}

// Both ends are trimmed and each tab, CR or LF becomes one space, so "\r\n" leaves two spaces
// between "da" and "Silva".
TEST(Writer, TrimsAndFlattensFormattingCharacters) {
    auto e = std::get<R2099>(sampleEvent(EventType::R2099));
    e.ideRespInf->nmResp = "  José\tda\r\nSilva ";
    EXPECT_NE(write(e).find("<nmResp>José da  Silva</nmResp>"), std::string::npos);
}

} // namespace
