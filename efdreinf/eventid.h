#pragma once

#include "common/datetime.h"

#include <functional>
#include <string>
#include <string_view>

namespace efdreinf {

// ideContri/nrInsc as the layout wants it: the 8-digit CNPJ root, except for the federal
// public bodies whose legal nature keeps the full 14 digits; a CPF stays whole. An 8-digit
// value is taken as a root already. Throws ValidationError on a number of the wrong length.
std::string contributorNumber(int tpInsc, std::string_view digits, std::string_view natJur = {});

// Legal natures (4 digits, without punctuation) that keep the full CNPJ.
bool keepsFullCnpj(std::string_view natJur);

// "ID" + tpInsc + number right-padded with zeros to 14 + AAAAMMDDHHMMSS + 5-digit sequence.
// Only the last five digits of a larger key are used, so the Id always has 36 characters.
std::string makeEventId(int tpInsc, std::string_view contributorNumber,
                        const orvix::DateTime& generatedAt, long long sequencial);

// Gives the Id of an event of contributor (tpInsc, contributorNumber) generated at
// `generatedAt`: two calls for one contributor never return the same Id. The Id may carry a
// later second than `generatedAt` when that second's tails are spent.
using EventIdAllocator = std::function<std::string(int tpInsc, const std::string& contributorNumber,
                                                   const orvix::DateTime& generatedAt)>;

} // namespace efdreinf
