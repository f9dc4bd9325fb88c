/*
 * Computes and checks the modulus-11 check digits of CNPJ and CPF numbers and builds the head
 * office CNPJ of a root. checkDigit weighs digits from a starting weight down to 2 and then jumps
 * to a wrap weight. verify recomputes both trailing digits from the digits before them.
 */
#include "simulator/inscription.h"

#include <algorithm>
#include <cctype>

namespace receitasim {

namespace {

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

int checkDigit(std::string_view digits, int firstWeight, int wrapAt) {
    int sum = 0;
    int weight = firstWeight;
    for (char c : digits) {
        sum += (c - '0') * weight;
        // For a CNPJ the first digit uses the weights 5,4,3,2,9,8,7,6,5,4,3,2 over 12 digits.
        weight = weight == 2 ? wrapAt : weight - 1;
    }
    const int rest = sum % 11;
    // A remainder of 0 or 1 gives 0, and a remainder of 3 gives 8.
    return rest < 2 ? 0 : 11 - rest;
}

bool verify(std::string_view digits, size_t length, int firstWeight, int secondWeight, int wrapAt) {
    if (digits.size() != length || !allDigits(digits))
        return false;
    // Numbers made of one repeated digit pass the arithmetic, so they are refused here.
    if (std::all_of(digits.begin(), digits.end(), [&](char c) { return c == digits[0]; }))
        return false;
    const std::string_view body = digits.substr(0, length - 2);
    return checkDigit(body, firstWeight, wrapAt) == digits[length - 2] - '0' &&
           checkDigit(digits.substr(0, length - 1), secondWeight, wrapAt) ==
               digits[length - 1] - '0';
}

} // namespace

bool isValidCnpj(std::string_view digits) {
    return verify(digits, 14, 5, 6, 9);
}

bool isValidCpf(std::string_view digits) {
    // CPF weights only descend (10..2, 11..2); a wrap value above the start never triggers.
    return verify(digits, 11, 10, 11, 99);
}

} // namespace receitasim

namespace receitasim {

std::string headOfficeCnpj(std::string_view root) {
    // Positions 9 to 12 become 0001 before both check digits are appended.
    std::string cnpj = std::string(root.substr(0, 8)) + "0001";
    cnpj += static_cast<char>('0' + checkDigit(cnpj, 5, 9));
    cnpj += static_cast<char>('0' + checkDigit(cnpj, 6, 9));
    return cnpj;
}

} // namespace receitasim
