#pragma once

#include "efdreinf/events.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace efdreinf {

// Which characters a place of an XML text needs escaped.
enum class XmlEscaping {
    // Element text: quotes stay as they are, as libxml2 writes them, so that a document
    // written here reads back and serializes to the same bytes.
    Content,
    // Attribute values between double quotes, and any text put into a message by hand.
    Attribute,
    // Canonical XML (C14N) text nodes and attribute values, as the signature digests them.
    CanonicalText,
    CanonicalAttribute,
};

// Appends `text` to `out` with the entities `how` asks for; every XML the library writes
// escapes here.
void appendEscaped(std::string& out, std::string_view text, XmlEscaping how);

// Writes an event document as compact UTF-8 text, checking each field against the layout's
// basic rules as it goes; a refused field raises ValidationError naming its path.
// Optional fields are omitted when empty (text, date) or zero (amount).
class XmlBuilder {
public:
    explicit XmlBuilder(int amountIntegerDigits);

    void open(std::string_view tag);
    void openWithAttribute(std::string_view tag, std::string_view name, std::string_view value);
    void close();

    void text(std::string_view tag, std::string_view value, std::size_t maxChars);
    void optText(std::string_view tag, std::string_view value, std::size_t maxChars);
    void digits(std::string_view tag, std::string_view value, std::initializer_list<int> lengths);
    void optDigits(std::string_view tag, std::string_view value,
                   std::initializer_list<int> lengths);
    void number(std::string_view tag, long long value);
    void optNumber(std::string_view tag, std::optional<int> value);
    void amount(std::string_view tag, const Amount& value);
    void optAmount(std::string_view tag, const OptAmount& value);
    void oneDecimal(std::string_view tag, const orvix::Decimal& value);
    void optOneDecimal(std::string_view tag, const OptAmount& value);
    void date(std::string_view tag, const Date& value);
    void optDate(std::string_view tag, const Date& value);
    void period(std::string_view tag, std::string_view value);
    void optPeriod(std::string_view tag, std::string_view value);

    std::string release();

    [[noreturn]] void fail(std::string_view tag, const std::string& problem) const;

    // Trims, turns line breaks and tabs into spaces and checks UTF-8; throws on bad bytes.
    static std::string cleanText(std::string_view value, bool& validUtf8);

private:
    void leaf(std::string_view tag, std::string_view escapedValue);
    std::string fieldPath(std::string_view tag) const;

    std::string m_out;
    std::vector<std::string> m_open;
    int m_amountIntegerDigits;
};

bool isDigits(std::string_view value);

} // namespace efdreinf
