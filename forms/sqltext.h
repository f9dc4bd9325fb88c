#pragma once

#include <QString>
#include <QStringList>

// Statements rewritten by the lookup, the filter and title-click sorting carry two marker
// comment lines; everything between the WHERE marker and the ORDER BY marker is the current
// search or filter condition, everything after the ORDER BY marker the current order.
namespace SqlText {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

QStringList lines(const QString& sql);
// Index of the last line containing `marker`, or -1.
qsizetype lastLineWith(const QStringList& lines, const QString& marker);
// Drops the old ORDER BY part, adds the WHERE marker when missing, appends the ORDER BY
// marker and "ORDER BY <"field"> <direction>" (direction may be empty).
QString withOrderBy(const QString& sql, const QString& field, const QString& direction = {});
// A column name between double quotes, inner quotes doubled.
QString quoted(const QString& name);

} // namespace SqlText
