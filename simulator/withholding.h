#pragma once

#include "common/decimal.h"
#include "simulator/eventinfo.h"

#include <optional>
#include <string>
#include <vector>

namespace receitasim {

// Código de Receita of a nature of income, from the manual's Anexo I table.
struct RevenueCode {
    std::string code;   // "056107"
    std::string period; // mensal, quinzenal, decendial, semanal, diario
};

// Looks the CR up; tax is the table's "tributo" (IRPF, RRA, IRPJ, CSLL, COFINS, PIS/PASEP,
// Agregado, IR). Nullptr when the table has no CR for it (no tax due).
const RevenueCode* revenueCodeFor(const std::string& event, const std::string& nature, bool abroad,
                                  const std::string& tax);

// One R-9005 total line: per period, CR and nature.
struct WithholdingLine {
    std::string period;
    int periodNumber = 0; // day, week, ten days or fortnight; 0 for mensal
    std::string code, nature;
    orvix::Decimal base, suspendedBase, tax, suspendedTax;
    // The tax as the Receita calculates it, only where the official material states the rate
    // (R-4040: 35 % of the grossed-up base, the manual's example); absent elsewhere.
    std::optional<orvix::Decimal> calculated;

    std::string encode() const;
};

// The lines of an R-40xx event, summed per period, CR and nature.
std::vector<WithholdingLine> withholdingLines(const EventInfo& info);

std::string encodeLines(const std::vector<WithholdingLine>& lines);
std::vector<WithholdingLine> decodeLines(const std::string& text);

// R-9005 infoTotal of an R-40xx; skew adds 1,00 to the first informed tax.
std::string withholdingTotals(const EventInfo& info, const std::vector<WithholdingLine>& lines,
                              bool skew);
// R-9015 infoCR_CNR: the period's active R-40xx lines summed per period, CR and nature;
// movement tells an empty period from one whose events carry no tax.
std::string withholdingClosingTotals(const std::vector<WithholdingLine>& lines, bool movement,
                                     const std::string& dctfId, bool skew);

} // namespace receitasim
