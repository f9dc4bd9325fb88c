#pragma once

#include "datalayer/value.h"

#include <QString>
#include <QStringList>

// Display formats of grids, footers and editors, as the screens write them. Numbers: up to
// three sections "positive;negative;zero" ("R$,0.00;-R$,0.00"), each with literal text around
// the digit pattern ("Total:,0", "0.00 %", quoted 'text'); "0" a digit always shown, "#" one
// shown when needed, "," thousands marks, "." the decimal point. Dates: dd, mm, yyyy, mmm(m)
// and ddd(d) with Portuguese names, hh, nn, ss; letter case ignored ("MMMM/yyyy"). Data
// formats are never translated: Brazilian separators everywhere.
namespace DisplayFormat {

constexpr char DecimalSeparator = ',';
constexpr char ThousandSeparator = '.';
// Money on every screen, footer and report: "60.000,00", no currency sign.
inline constexpr const char* Money = "#,0.00"; // constant: safe in static initialisers

// A number in a format; an empty format gives the plain number with the decimal comma.
QString number(const orvix::Decimal& value, const QString& format);
// Digits with thousand marks and `decimals` decimals (rounded half away from zero).
QString grouped(const orvix::Decimal& value, int decimals, bool thousands = true);
// A date in a Delphi-style pattern; the empty date gives empty text.
// The month names, "janeiro" to "dezembro".
const QStringList& monthNames();
QString date(const orvix::DateTime& value, const QString& format);
// Any value in the format that fits its type; Null gives empty text.
QString value(const orvix::data::Value& value, const QString& format);
// The value as an editor shows it while typing: plain number with decimal comma, dd/mm/yyyy.
QString editText(const orvix::data::Value& value);

} // namespace DisplayFormat
