#pragma once

#include <string>
#include <string_view>

namespace receitasim {

// Modulus-11 check digits of Brazilian registration numbers; all-equal digits are refused.
bool isValidCnpj(std::string_view digits);
bool isValidCpf(std::string_view digits);

} // namespace receitasim

namespace receitasim {
// The head office CNPJ (branch 0001) of an 8-digit root, with its check digits.
std::string headOfficeCnpj(std::string_view root);
} // namespace receitasim
