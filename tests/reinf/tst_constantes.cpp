/*
 * Tests the text conversions of the event-type constants and two layout-code helpers of
 * TTransmissor. Every enum value below QuantidadeTiposEvento must give five characters of text
 * that read back to the same value, except a listed few whose text is empty. Reading text accepts
 * the digits with an "R" or "R-" prefix, or bare digits, and refuses other input with a
 * runtime_error carrying one fixed message. The helpers return two-digit codes and throw for
 * values they do not accept.
 */
#include "reinf/U_CReinfApuracao.h"

#include <gtest/gtest.h>

TEST(TipoEvento, StoredTextOfEveryMemberAndBackAgain) {
    // These members have no stored text, so the round trip is skipped for them and only an empty
    // text is required.
    const std::vector<EnumTipoEvento> semTexto{teR1050, teR2030, teR2040, teR2070, teR3010};
    for (int i = 0; i < QuantidadeTiposEvento; ++i) {
        const auto tipo = static_cast<EnumTipoEvento>(i);
        const std::string texto = TipoEventoTexto(tipo);
        if (std::find(semTexto.begin(), semTexto.end(), tipo) != semTexto.end()) {
            EXPECT_EQ(texto, "") << i;
            continue;
        }
        // ASSERT ends the whole test at the first wrong length, so the read-back below never runs
        // on malformed text.
        ASSERT_EQ(texto.size(), 5u) << i;
        EXPECT_EQ(TipoEventoDeTexto(texto), tipo) << texto;
    }
    EXPECT_EQ(TipoEventoTexto(teR2055), "R2055");
}

TEST(TipoEvento, TextIsReadByItsDigits) {
    EXPECT_EQ(TipoEventoDeTexto("R2060"), teR2060);
    EXPECT_EQ(TipoEventoDeTexto("R-4099"), teR4099);
    EXPECT_EQ(TipoEventoDeTexto("2010"), teR2010);
    // The bare prefix, empty text, members without stored text (R2030, R1050) and an overlong
    // digit run must all be refused.
    for (const char* ruim : {"R", "", "R-2030", "1050", "R99999999999"})
        EXPECT_THROW(
            {
                try {
                    TipoEventoDeTexto(ruim);
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "Não foi possivel converter o texto do tipo de evento");
                    throw;
                }
            },
            std::runtime_error)
            << ruim;
}

TEST(Transmissor, LayoutCodesOfClassificationAndSuspension) {
    EXPECT_EQ(TTransmissor::tipoClassificacaoTributaria("22"), "22");
    EXPECT_EQ(TTransmissor::tipoClassificacaoTributaria("06"), "06");
    EXPECT_EQ(TTransmissor::tipoClassificacaoTributaria("99"), "99");
    // "06", "22" and "99" come back unchanged, while "05" and empty text throw.
    EXPECT_THROW(TTransmissor::tipoClassificacaoTributaria("05"), std::runtime_error);
    EXPECT_THROW(TTransmissor::tipoClassificacaoTributaria(""), std::runtime_error);
    // The number is padded to two digits: 1 gives "01" and 3 gives "03"; 6 is refused.
    EXPECT_EQ(TTransmissor::indicativoDeSuspencao(1), "01");
    EXPECT_EQ(TTransmissor::indicativoDeSuspencao(92), "92");
    EXPECT_EQ(TTransmissor::indicativoDeSuspencao(3), "03"); // administrative deposit
    EXPECT_THROW(TTransmissor::indicativoDeSuspencao(6), std::runtime_error);
}
