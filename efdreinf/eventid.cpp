/*
 * Builds the two parts of an event Id that depend on the contributor. contributorNumber turns the
 * registration into the form ideContri/nrInsc takes: a CPF stays whole, and a CNPJ is cut to its
 * 8-digit root unless its legal nature is on the keepsFullCnpj list. makeEventId lays that number,
 * the generation time and the event's sequence out as a fixed-width string. The writer and the
 * pipeline both call contributorNumber, so the Id and the written nrInsc follow the same rule.
 */
#include "efdreinf/eventid.h"

#include "efdreinf/error.h"
#include "efdreinf/xmlbuilder.h"

#include <array>
#include <cstdio>

namespace efdreinf {

bool keepsFullCnpj(std::string_view natJur) {
    static constexpr std::array<std::string_view, 5> PublicBodies{"1015", "1040", "1074", "1163",
                                                                  "1341"};
    for (auto code : PublicBodies)
        if (natJur == code)
            return true;
    return false;
}

std::string contributorNumber(int tpInsc, std::string_view digits, std::string_view natJur) {
    if (tpInsc == 2) {
        if (digits.size() != 11 || !isDigits(digits))
            throw ValidationError("Campo ideContri/nrInsc: CPF do contribuinte deve ter 11 "
                                  "dígitos (recebido \"" +
                                  std::string(digits) + "\").");
        return std::string(digits);
    }
    if (tpInsc != 1)
        throw ValidationError("Campo ideContri/tpInsc: tipo de inscrição " +
                              std::to_string(tpInsc) + " inválido (1 CNPJ, 2 CPF).");
    // An 8-digit value passes as a root already; substr(0, 8) below returns it unchanged.
    if (!isDigits(digits) || (digits.size() != 14 && digits.size() != 8))
        throw ValidationError("Campo ideContri/nrInsc: CNPJ do contribuinte deve ter 14 dígitos "
                              "(recebido \"" +
                              std::string(digits) + "\").");
    // A full number is kept only when it really has 14 digits; an 8-digit root stays a root even
    // for a listed legal nature.
    if (digits.size() == 14 && keepsFullCnpj(natJur))
        return std::string(digits);
    return std::string(digits.substr(0, 8));
}

std::string makeEventId(int tpInsc, std::string_view contributorNumber,
                        const orvix::DateTime& generatedAt, long long sequencial) {
    std::string number(contributorNumber);
    // Pads on the right, so the root "12345678" becomes "12345678000000"; a value longer than 14
    // would be cut to 14.
    number.resize(14, '0');
    char tail[32];
    // Keeps the last five digits of the magnitude: sequencial 1234567 gives "34567", and -42 gives
    // "00042".
    std::snprintf(tail, sizeof tail, "%05lld",
                  (sequencial < 0 ? -sequencial : sequencial) % 100000);
    return "ID" + std::to_string(tpInsc) + number + generatedAt.format("yyyymmddhhnnss") + tail;
}

} // namespace efdreinf
