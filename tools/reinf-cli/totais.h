#pragma once

// reinf-cli totals: the Receita's totals of the month beside the assessed figures, as the
// Conferência page shows them.

#include "reinf/U_FluxoApuracao.h"

#include <iosfwd>
#include <string>

namespace reinfcli {

enum class FormatoTotais { Texto, Csv, Json };

// "text", "csv" or "json"; false for anything else.
bool lerFormatoTotais(const std::string& texto, FormatoTotais& formato);

// Prints the reconciliation; true when every line agrees.
bool imprimirTotais(std::ostream& out, const ConferenciaTotais& conferencia, FormatoTotais formato);

} // namespace reinfcli
