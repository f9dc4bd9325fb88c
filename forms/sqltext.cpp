/*
 * Rewrites SQL text line by line around the WHERE and ORDER BY marker comments. lines splits the
 * statement, lastLineWith finds a marker from the bottom, and withOrderBy uses both to replace the
 * trailing order with a quoted column and an optional direction.
 */
#include "forms/sqltext.h"

namespace SqlText {

QStringList lines(const QString& sql) {
    QString text = sql;
    // Windows line ends are normalised first so that splitting on '\n' leaves no stray '\r' at the
    // end of any line.
    text.replace("\r\n", "\n");
    QStringList result = text.split('\n');
    // A trailing newline would produce an empty last line; dropping it stops join from adding a
    // blank line on every rewrite.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

qsizetype lastLineWith(const QStringList& lines, const QString& marker) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    return -1;
}

QString quoted(const QString& name) {
    QString inner = name;
    return '"' + inner.replace('"', "\"\"") + '"';
}

QString withOrderBy(const QString& sql, const QString& field, const QString& direction) {
    QStringList text = lines(sql);
    const qsizetype order = lastLineWith(text, OrderByMarker);
    if (order > 0)
        text = text.mid(0, order);
    if (lastLineWith(text, WhereMarker) < 0)
        text << WhereMarker;
    text << OrderByMarker;
    text << "ORDER BY " + quoted(field) + (direction.isEmpty() ? QString() : " " + direction);
    return text.join('\n');
}

} // namespace SqlText
