#pragma once

#include "common/decimal.h"
#include "simulator/eventinfo.h"

#include <string>
#include <vector>

namespace receitasim {

// The contributor facts some CRs of the R-2000 series depend on.
struct ContributorFacts {
    std::string tpInsc;    // ideContri/tpInsc: 1 CNPJ, 2 CPF
    std::string classTrib; // from the R-1000 in force; empty when none
};

// One total line of the rural and CPRB events (R-9001 RComl, RAquis, RCPRB): the CR and its
// contribution and suspended contribution, as declared.
struct ContributionLine {
    std::string group; // RComl, RAquis, RCPRB
    std::string code;
    orvix::Decimal value, suspended;

    std::string encode() const;
};

// CR of a CPRB activity code from Tabela 09; empty when the table has no such code.
std::string cprbRevenueCode(const std::string& activity);

// The lines of an R-2050, R-2055 or R-2060, summed per group and CR; empty for other events.
std::vector<ContributionLine> contributionLines(const EventInfo& info,
                                                const ContributorFacts& contributor);

std::string encodeContributionLines(const std::vector<ContributionLine>& lines);
std::vector<ContributionLine> decodeContributionLines(const std::string& text);

// The RComl, RAquis and RCPRB groups of the lines summed per group and CR, in the schemas'
// order; a skew adds 1,00 to the first contribution above zero and is then spent.
std::string contributionGroups(const std::vector<ContributionLine>& lines, bool& skew);
// R-9001 infoTotal of an R-2050, R-2055 or R-2060: its establishment and its lines' groups.
std::string contributionTotals(const EventInfo& info, const std::vector<ContributionLine>& lines,
                               bool skew);
// Whether any line carries a contribution the skew fault can change.
bool hasContribution(const std::vector<ContributionLine>& lines);

} // namespace receitasim
