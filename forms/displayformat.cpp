/*
 * Turns decimals, integers, doubles, dates and booleans into the Brazilian display text described
 * in the header. number() splits a format into its positive, negative and zero sections and parses
 * the chosen one into a NumberSection. It then hands the magnitude to digits(), which uses
 * grouped() for rounding and thousand marks and then trims or pads to the section's minimums.
 * date() walks its pattern in runs of one letter. value() dispatches on the variant's type to
 * these two, and editText() is value() with an empty format.
 */
#include "forms/displayformat.h"

#include <cmath>

namespace DisplayFormat {

QString grouped(const orvix::Decimal& value, int decimals, bool thousands) {
    QString text = QString::fromStdString(value.toString(decimals, DecimalSeparator));
    // The sign is taken off before grouping so it is not counted as a digit: kept, "-123456" would
    // get a mark right after the minus, "-.123.456".
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const qsizetype comma = text.indexOf(DecimalSeparator);
    qsizetype integerEnd = comma < 0 ? text.size() : comma;
    // Marks go in from the right, every three digits left of the decimal comma; inserting right to
    // left leaves the earlier positions valid. Example: "1234567,89" gets a mark at 4, then at 1,
    // giving "1.234.567,89".
    if (thousands)
        for (qsizetype i = integerEnd - 3; i > 0; i -= 3)
            text.insert(i, ThousandSeparator);
    return negative ? "-" + text : text;
}

namespace {

// One section of a number format: literal text around the digit pattern.
struct NumberSection {
    QString prefix, suffix;
    bool hasDigits = false;
    bool thousands = false;
    int minIntegers = 0; // '0' before the point
    int minDecimals = 0; // '0' after the point
    int maxDecimals = 0; // '0' and '#' after the point
};

bool isDigitPattern(QChar c) {
    return c == '0' || c == '#' || c == '.' || c == ',';
}

// Sections are split at ';' outside quotes ('…' or "…").
QStringList splitSections(const QString& format) {
    // Starts with one empty section so text before any ';' has a place. Quote characters stay in
    // the section text for parseSection to strip. "R$,0.00;-R$,0.00" gives two sections, "'a;b'"
    // stays one.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == ';') {
            sections << QString();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

NumberSection parseSection(const QString& text) {
    NumberSection section;
    bool afterPoint = false;
    QChar quote;
    // Pattern characters count only until a suffix begins: after literal text that follows the
    // digits, '0', '#', '.' and ',' join the suffix. "0.00 %" gives one required integer, two
    // required and two maximum decimals, and suffix " %". "Total:,0" gives prefix "Total:",
    // thousands marks and one required integer.
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (section.hasDigits ? section.suffix : section.prefix) += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (isDigitPattern(c) && section.suffix.isEmpty()) {
            section.hasDigits = true;
            // A ',' means thousands marks only before the point; a '#' before the point adds
            // nothing.
            if (c == '.')
                afterPoint = true;
            else if (c == ',')
                section.thousands = section.thousands || !afterPoint;
            else if (afterPoint) {
                ++section.maxDecimals;
                section.minDecimals += c == '0' ? 1 : 0;
            } else
                section.minIntegers += c == '0' ? 1 : 0;
        } else {
            (section.hasDigits ? section.suffix : section.prefix) += c;
        }
    }
    return section;
}

// Rounds to the maximum decimals, then drops trailing zeros down to the required ones. Example:
// "0.0#" with 2.5 takes "2,50" from grouped and keeps "2,5"; "000" with 7 pads "7" to "007".
QString digits(const orvix::Decimal& magnitude, const NumberSection& s) {
    const QString text = grouped(magnitude, s.maxDecimals, s.thousands);
    const qsizetype point = text.indexOf(DecimalSeparator);
    QString integers = point < 0 ? text : text.left(point);
    QString decimals = point < 0 ? QString() : text.mid(point + 1);
    while (decimals.size() > s.minDecimals && decimals.endsWith('0'))
        decimals.chop(1); // optional decimals ('#') drop their trailing zeros
    if (integers == "0" && s.minIntegers == 0)
        integers.clear(); // "#.##" shows 0,5 as ",5"
    while (integers.size() < s.minIntegers)
        integers.prepend('0');
    return decimals.isEmpty() ? integers : integers + DecimalSeparator + decimals;
}

} // namespace

QString number(const orvix::Decimal& value, const QString& format) {
    if (format.isEmpty()) {
        // The Decimal's own text, with its '.' turned into the decimal comma.
        QString plain = QString::fromStdString(value.toString());
        return plain.replace('.', DecimalSeparator);
    }
    const QStringList sections = splitSections(format);
    const NumberSection positive = parseSection(sections[0]);
    // Rounding to the first section's decimals decides the section, so under "0.00;(0.00);zero"
    // the value -0.004 counts as zero and shows "zero".
    const orvix::Decimal rounded = value.rounded(positive.maxDecimals);
    // Zero after rounding takes the third section, a negative value the second one (which
    // writes its own sign); an empty section falls back to the first.
    if (rounded.isZero() && sections.size() > 2 && !sections[2].isEmpty()) {
        const NumberSection zero = parseSection(sections[2]);
        return zero.prefix + (zero.hasDigits ? digits(orvix::Decimal(), zero) : QString()) +
               zero.suffix;
    }
    if (rounded.sign() < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        const NumberSection negative = parseSection(sections[1]);
        return negative.prefix + (negative.hasDigits ? digits(-value, negative) : QString()) +
               negative.suffix;
    }
    const QString sign = rounded.sign() < 0 ? QStringLiteral("-") : QString();
    // Digits take the unrounded magnitude; grouped() rounds it to the section's decimals.
    const orvix::Decimal magnitude = value.sign() < 0 ? -value : value;
    return sign + positive.prefix + (positive.hasDigits ? digits(magnitude, positive) : QString()) +
           positive.suffix;
}

const QStringList& monthNames() {
    static const QStringList names{"janeiro",  "fevereiro", "março",    "abril",
                                   "maio",     "junho",     "julho",    "agosto",
                                   "setembro", "outubro",   "novembro", "dezembro"};
    return names;
}

namespace {

const QStringList& dayNames() {
    static const QStringList names{"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                   "quinta-feira", "sexta-feira",   "sábado"};
    return names;
}

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, '0');
}

} // namespace

QString date(const orvix::DateTime& value, const QString& format) {
    if (value.isEmpty())
        return {};
    const QString pattern = format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format;
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    // Reads the pattern in runs of one letter with case ignored, so "MMMM" is one run of four;
    // characters with no meaning here are copied as they stand.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        // Quoted text is copied without its quotes up to the matching quote, or to the end when
        // unclosed.
        if (c == '\'' || c == '"') {
            const qsizetype close = pattern.indexOf(pattern[i], i + 1);
            out += pattern.mid(i + 1, (close < 0 ? pattern.size() : close) - i - 1);
            i = close < 0 ? pattern.size() : close + 1;
            continue;
        }
        QString piece;
        switch (c.unicode()) {
        case 'y':
            // Three or more y give four digits; one or two give year % 100 padded to two, so year
            // 5 shows "05".
            piece = run > 2 ? padded(value.year(), 4) : padded(value.year() % 100, 2);
            break;
        case 'm':
            // One or two m right after an hour are minutes: "hh:mm" shows minutes, "dd/mm" the
            // month, "mmm" its first three letters.
            if (afterHour && run <= 2)
                piece = padded(value.minute(), run);
            else if (run >= 4)
                piece = monthNames()[value.month() - 1];
            else if (run == 3)
                piece = monthNames()[value.month() - 1].left(3);
            else
                piece = padded(value.month(), run);
            break;
        case 'd': {
            // floor drops the time of day; +6 maps day 0 to index 6, "sábado", and day 1 to 0,
            // "domingo".
            const int weekday = int(std::floor(value.toDays()) + 6) % 7; // 1899-12-30: Saturday
            if (run >= 4)
                piece = dayNames()[weekday];
            else if (run == 3)
                piece = dayNames()[weekday].left(3);
            else
                piece = padded(value.day(), run);
            break;
        }
        case 'h':
            piece = padded(value.hour(), std::min<qsizetype>(run, 2));
            break;
        case 'n':
            piece = padded(value.minute(), std::min<qsizetype>(run, 2));
            break;
        case 's':
            piece = padded(value.second(), std::min<qsizetype>(run, 2));
            break;
        default:
            piece = pattern.mid(i, run);
        }
        // Separators keep afterHour as it is, so the m in "hh:mm" still reads as minutes; any
        // other run resets it.
        if (c != ' ' && c != ':' && c != '/')
            afterHour = c == 'h';
        out += piece;
        i += run;
    }
    return out;
}

QString value(const orvix::data::Value& v, const QString& format) {
    using namespace orvix;
    if (data::isNull(v))
        return {};
    if (const auto* d = std::get_if<Decimal>(&v))
        return number(*d, format);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return number(Decimal(static_cast<long long>(*i)), format);
    // A double goes through its text into a Decimal and so takes the same number formats.
    if (const auto* f = std::get_if<double>(&v))
        return number(Decimal::fromString(data::toText(*f)), format);
    if (const auto* t = std::get_if<DateTime>(&v)) {
        // With no format, a DateTime with a time of day also shows hours, minutes and seconds; a
        // bare date takes date()'s default dd/mm/yyyy.
        if (format.isEmpty() && (t->hour() || t->minute() || t->second()))
            return date(*t, "dd/mm/yyyy hh:nn:ss");
        return date(*t, format);
    }
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("Sim") : QStringLiteral("Não");
    return QString::fromStdString(data::toText(v));
}

QString editText(const orvix::data::Value& v) {
    return value(v, QString());
}

} // namespace DisplayFormat
