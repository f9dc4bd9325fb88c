/*
 * Builds an event XML document as a string while checking each field value against basic layout
 * rules. open and close keep a stack of open tags; the stack closes elements in order and names a
 * refused field by its path. Each typed writer (text, digits, number, amount, decimal, date,
 * period) validates, formats and appends one leaf element, and its opt variant skips empty input.
 * Text first goes through cleanText, which checks UTF-8 and normalizes whitespace, and then
 * through appendEscaped, which also serves canonicalization through its C14N modes. release hands
 * over the finished text.
 */
#include "efdreinf/xmlbuilder.h"

#include "efdreinf/error.h"

#include <algorithm>

namespace efdreinf {

namespace {

// Counts code points by counting every byte that is not a UTF-8 continuation byte (10xxxxxx);
// "ção" is 5 bytes but counts as 3.
std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Joins the allowed lengths for error messages: {11, 14} gives "11 ou 14", {8, 11, 14} gives "8,
// 11 ou 14", and a single length gives just its number.
std::string lengthsText(std::initializer_list<int> lengths) {
    std::string out;
    std::size_t i = 0;
    for (int length : lengths) {
        if (i > 0)
            out += (i + 1 == lengths.size()) ? " ou " : ", ";
        out += std::to_string(length);
        ++i;
    }
    return out;
}

// Requires exactly "YYYY-MM" with a month from 01 to 12, so "2024-13" and "2024-1" are refused.
// The year is only checked for being digits.
bool isValidPeriod(std::string_view value) {
    if (value.size() != 7 || value[4] != '-' || !isDigits(value.substr(0, 4)) ||
        !isDigits(value.substr(5, 2)))
        return false;
    const int month = (value[5] - '0') * 10 + (value[6] - '0');
    return month >= 1 && month <= 12;
}

} // namespace

// An empty value does not count as digits, so callers that allow an empty value test for it first.
bool isDigits(std::string_view value) {
    return !value.empty() &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// m_amountIntegerDigits caps the integer part of every amount this builder writes. The XML
// declaration is written first, so the output always starts with it.
XmlBuilder::XmlBuilder(int amountIntegerDigits) : m_amountIntegerDigits(amountIntegerDigits) {
    m_out.reserve(4096);
    m_out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

void XmlBuilder::open(std::string_view tag) {
    m_out += '<';
    m_out += tag;
    m_out += '>';
    m_open.emplace_back(tag);
}

void XmlBuilder::openWithAttribute(std::string_view tag, std::string_view name,
                                   std::string_view value) {
    m_out += '<';
    m_out += tag;
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    appendEscaped(m_out, value, XmlEscaping::Attribute);
    m_out += "\">";
    m_open.emplace_back(tag);
}

// Closes the most recently opened element, taking its name from the stack.
void XmlBuilder::close() {
    m_out += "</";
    m_out += m_open.back();
    m_out += '>';
    m_open.pop_back();
}

std::string XmlBuilder::release() {
    return std::move(m_out);
}

// With the root, the event element and a group G open, tag T gives "G/T".
std::string XmlBuilder::fieldPath(std::string_view tag) const {
    // Skip the document root and the event element: the path starts at the event's groups.
    std::string path;
    for (std::size_t i = 2; i < m_open.size(); ++i)
        path += m_open[i] + "/";
    return path + std::string(tag);
}

void XmlBuilder::fail(std::string_view tag, const std::string& problem) const {
    throw ValidationError("Campo " + fieldPath(tag) + ": " + problem + ".");
}

// Writes the value as given, so callers must escape text themselves; digits and periods are
// validated ASCII and pass straight through.
void XmlBuilder::leaf(std::string_view tag, std::string_view escapedValue) {
    m_out += '<';
    m_out += tag;
    m_out += '>';
    m_out += escapedValue;
    m_out += "</";
    m_out += tag;
    m_out += '>';
}

namespace {

// Well-formed UTF-8 that no XML document may carry: UTF-16 surrogates and U+FFFE/U+FFFF.
bool forbiddenInXml(std::string_view sequence) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
    if (sequence.size() != 3)
        return false;
    const bool surrogate = byte(0) == 0xED && byte(1) >= 0xA0;
    const bool nonCharacter = byte(0) == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE;
    return surrogate || nonCharacter;
}

} // namespace

// Each lead byte sets how many continuation bytes follow, from 0 to 3. A bad lead byte, a sequence
// cut short at the end, a wrong continuation byte or a forbidden code point all return an empty
// string with validUtf8 false instead of throwing. ASCII control bytes, NUL included, become
// spaces and the ends are then trimmed, so "  a\tb\n" yields "a b" while inner spaces stay.
std::string XmlBuilder::cleanText(std::string_view value, bool& validUtf8) {
    std::string out;
    out.reserve(value.size());
    validUtf8 = true;
    for (std::size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        // The last continuation byte must lie inside the text; a two-byte lead byte at the very
        // end is a truncated sequence.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= value.size()) {
            validUtf8 = false;
            return {};
        }
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(value[i + k]) & 0xC0) != 0x80) {
                validUtf8 = false;
                return {};
            }
        }
        if (forbiddenInXml(value.substr(i, static_cast<std::size_t>(extra) + 1))) {
            validUtf8 = false;
            return {};
        }
        if (extra == 0 && c < 0x20)
            out += ' '; // line breaks and tabs are formatting characters the layout forbids
        else
            out.append(value.substr(i, static_cast<std::size_t>(extra) + 1));
        i += static_cast<std::size_t>(extra) + 1;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Entities chosen per mode: Content escapes &, < and >; Attribute also escapes both quote
// characters; CanonicalText escapes &, <, > and carriage return; CanonicalAttribute escapes &, <,
// the double quote, tab, line feed and carriage return but leaves '>'. All other bytes, multibyte
// UTF-8 included, pass through unchanged.
void appendEscaped(std::string& out, std::string_view text, XmlEscaping how) {
    const bool canonical =
        how == XmlEscaping::CanonicalText || how == XmlEscaping::CanonicalAttribute;
    for (char c : text) {
        const char* entity = nullptr;
        switch (c) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            // canonical attributes keep '>' as it is
            if (how != XmlEscaping::CanonicalAttribute)
                entity = "&gt;";
            break;
        case '"':
            if (how == XmlEscaping::Attribute || how == XmlEscaping::CanonicalAttribute)
                entity = "&quot;";
            break;
        case '\'':
            if (how == XmlEscaping::Attribute)
                entity = "&apos;";
            break;
        case '\t':
            if (how == XmlEscaping::CanonicalAttribute)
                entity = "&#x9;";
            break;
        case '\n':
            if (how == XmlEscaping::CanonicalAttribute)
                entity = "&#xA;";
            break;
        case '\r':
            if (canonical)
                entity = "&#xD;";
            break;
        default:
            break;
        }
        if (entity)
            out += entity;
        else
            out += c;
    }
}

// The checks run in a fixed order: bad bytes are reported before emptiness, and emptiness before
// length. The limit counts code points after cleaning, not bytes.
void XmlBuilder::text(std::string_view tag, std::string_view value, std::size_t maxChars) {
    bool valid = true;
    const std::string clean = cleanText(value, valid);
    if (!valid)
        fail(tag, "texto com caracteres inválidos");
    if (clean.empty())
        fail(tag, "campo obrigatório não informado");
    if (codePointCount(clean) > maxChars)
        fail(tag, "texto com mais de " + std::to_string(maxChars) + " caracteres");
    std::string escaped;
    appendEscaped(escaped, clean, XmlEscaping::Content);
    leaf(tag, escaped);
}

void XmlBuilder::optText(std::string_view tag, std::string_view value, std::size_t maxChars) {
    bool valid = true;
    // An invalid optional value is still passed to text so that its bad bytes are reported, while
    // a value that is only whitespace or control characters is omitted.
    if (!cleanText(value, valid).empty() || !valid)
        text(tag, value, maxChars);
}

// Emptiness gets its own message. Otherwise the value must be all ASCII digits with one of the
// listed lengths; for example, "123" checked against {11, 14} fails with "... 11 ou 14 dígitos
// (recebido "123")". Nothing is trimmed here, so surrounding spaces fail.
void XmlBuilder::digits(std::string_view tag, std::string_view value,
                        std::initializer_list<int> lengths) {
    if (value.empty())
        fail(tag, "campo obrigatório não informado");
    const bool lengthOk =
        std::find(lengths.begin(), lengths.end(), static_cast<int>(value.size())) != lengths.end();
    if (!isDigits(value) || !lengthOk)
        fail(tag, "informe somente números com " + lengthsText(lengths) + " dígitos (recebido \"" +
                      std::string(value) + "\")");
    leaf(tag, value);
}

void XmlBuilder::optDigits(std::string_view tag, std::string_view value,
                           std::initializer_list<int> lengths) {
    if (!value.empty())
        digits(tag, value, lengths);
}

// Zero is written as "0"; only negatives are refused.
void XmlBuilder::number(std::string_view tag, long long value) {
    if (value < 0)
        fail(tag, "valor negativo não é aceito pelo leiaute");
    leaf(tag, std::to_string(value));
}

// Only presence matters here: an empty optional is omitted, while zero is written.
void XmlBuilder::optNumber(std::string_view tag, std::optional<int> value) {
    if (value)
        number(tag, *value);
}

// The checks apply to the value rounded to two decimals, so a value that gains an integer digit
// through rounding is judged by its rounded form, while the message quotes the value as given. The
// output uses a comma as the decimal separator.
void XmlBuilder::amount(std::string_view tag, const Amount& value) {
    const Amount cents = value.rounded(2);
    if (cents.sign() < 0)
        fail(tag, "valor negativo não é aceito pelo leiaute (" + value.toString() + ")");
    if (cents.integerDigits() > m_amountIntegerDigits)
        fail(tag, "valor com mais de " + std::to_string(m_amountIntegerDigits) +
                      " dígitos inteiros (" + value.toString() + ")");
    leaf(tag, cents.toString(2, ','));
}

void XmlBuilder::optAmount(std::string_view tag, const OptAmount& value) {
    // Absent amounts and amounts that round to zero at two decimals are both omitted, so 0.004 and
    // even -0.004 write nothing instead of failing.
    if (value && !value->rounded(2).isZero())
        amount(tag, *value);
}

// Rounds to one decimal and refuses negatives, with no limit on integer digits.
void XmlBuilder::oneDecimal(std::string_view tag, const orvix::Decimal& value) {
    const orvix::Decimal tenths = value.rounded(1);
    if (tenths.sign() < 0)
        fail(tag, "valor negativo não é aceito pelo leiaute (" + value.toString() + ")");
    leaf(tag, tenths.toString(1, ','));
}

// Unlike optAmount, a present zero is written here.
void XmlBuilder::optOneDecimal(std::string_view tag, const OptAmount& value) {
    if (value)
        oneDecimal(tag, *value);
}

void XmlBuilder::date(std::string_view tag, const Date& value) {
    if (value.isEmpty())
        fail(tag, "data obrigatória não informada");
    leaf(tag, value.toIsoDate());
}

void XmlBuilder::optDate(std::string_view tag, const Date& value) {
    if (!value.isEmpty())
        date(tag, value);
}

// Period values must already be in YYYY-MM form; nothing is trimmed or reformatted.
void XmlBuilder::period(std::string_view tag, std::string_view value) {
    if (value.empty())
        fail(tag, "período obrigatório não informado");
    if (!isValidPeriod(value))
        fail(tag, "período deve ter o formato AAAA-MM (recebido \"" + std::string(value) + "\")");
    leaf(tag, value);
}

void XmlBuilder::optPeriod(std::string_view tag, std::string_view value) {
    if (!value.empty())
        period(tag, value);
}

} // namespace efdreinf
