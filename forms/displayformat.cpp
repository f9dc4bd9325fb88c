#include "displayformat.h"

namespace DisplayFormat {

QString grouped(const orvix::Decimal& value, int decimals, bool thousands) {
    QString text = QString::fromStdString(value.toString(decimals, DecimalSeparator));
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const qsizetype comma = text.indexOf(DecimalSeparator);
    qsizetype integerEnd = comma < 0 ? text.size() : comma;
    if (thousands)
        for (qsizetype i = integerEnd - 3; i > 0; i -= 3)
            text.insert(i, ThousandSeparator);
    return negative ? "-" + text : text;
}

QString number(const orvix::Decimal& value, const QString& format) {
    if (format.isEmpty()) {
        QString plain = QString::fromStdString(value.toString());
        return plain.replace('.', DecimalSeparator);
    }
    qsizetype start = 0;
    while (start < format.size() && !QStringLiteral("#0,.").contains(format[start]))
        ++start;
    const QString prefix = format.left(start);
    const QString pattern = format.mid(start);
    const qsizetype point = pattern.indexOf('.');
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const bool thousands = pattern.left(point < 0 ? pattern.size() : point).contains(',');
    return prefix + grouped(value, decimals, thousands);
}

QString date(const orvix::DateTime& value, const QString& format) {
    if (value.isEmpty())
        return {};
    return QString::fromStdString(
        value.format(format.isEmpty() ? "dd/mm/yyyy" : format.toStdString()));
}

QString value(const orvix::data::Value& v, const QString& format) {
    using namespace orvix;
    if (data::isNull(v))
        return {};
    if (const auto* d = std::get_if<Decimal>(&v))
        return number(*d, format);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return number(Decimal(static_cast<long long>(*i)), format);
    if (const auto* f = std::get_if<double>(&v))
        return number(Decimal::fromString(data::toText(*f)), format);
    if (const auto* t = std::get_if<DateTime>(&v)) {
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
