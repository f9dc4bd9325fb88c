#pragma once

#include "value.h"

#include <QString>

// Display formats of grids, footers and editors, as the screens write them: numbers like
// "#,0.00", ",0" or "Total:,0" (literal prefix, thousands mark, fixed decimals) and dates like
// "dd/mm/yyyy hh:nn". Data formats are never translated: Brazilian separators everywhere.
namespace DisplayFormat {

constexpr char DecimalSeparator = ',';
constexpr char ThousandSeparator = '.';

// A number in a format; an empty format gives the plain number with the decimal comma.
QString number(const orvix::Decimal& value, const QString& format);
// Digits with thousand marks and `decimals` decimals (rounded half away from zero).
QString grouped(const orvix::Decimal& value, int decimals, bool thousands = true);
// A date in a Delphi-style pattern; the empty date gives empty text.
QString date(const orvix::DateTime& value, const QString& format);
// Any value in the format that fits its type; Null gives empty text.
QString value(const orvix::data::Value& value, const QString& format);
// The value as an editor shows it while typing: plain number with decimal comma, dd/mm/yyyy.
QString editText(const orvix::data::Value& value);

} // namespace DisplayFormat
