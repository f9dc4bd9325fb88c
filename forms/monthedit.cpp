/*
 * Keeps a month in m_month as the first day of that month and moves it between the field link, the
 * text and the user. The link reads the value through the getter lambda and writes it in through
 * showMonth. While the field has focus the text is in the typing format dd/mm/yyyy, otherwise in
 * m_format. focusOutEvent parses the typed text with readMonth and then hands over to the link
 * with leave() and refresh(). The two actions set m_month themselves and then call commit() and
 * refresh().
 */
#include "forms/monthedit.h"

#include "forms/celleditors.h"
#include "forms/displayformat.h"
#include "forms/errorboundary.h"

#include <QAction>
#include <QFocusEvent>
#include <QRegularExpression>

using orvix::DateTime;
using orvix::data::Value;

DBMonthEdit::DBMonthEdit(QWidget* parent)
    : QLineEdit(parent), m_today(new QAction(textIcon(QStringLiteral("H")), tr("Hoje"), this)),
      m_clear(new QAction(textIcon(QStringLiteral("×")), tr("Limpar"), this)),
      m_link(
          this,
          [this] {
              // While the field has focus, the link gets the text as typed, parsed again, so a
              // commit made during editing sees the user's month. A text that names no month gives
              // an empty string.
              const DateTime month = hasFocus() ? readMonth(text()) : m_month;
              return month.isEmpty() ? QString() : DisplayFormat::date(month, "dd/mm/yyyy");
          },
          [this](const Value& v) { showMonth(v); }) {
    m_today->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // WidgetShortcut makes Ctrl+H and Ctrl+Delete act only while this field has focus, so several
    // month fields on one screen each keep their own shortcuts.
    for (QAction* action : {m_clear, m_today}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action, QLineEdit::TrailingPosition);
    }
    connect(m_today, &QAction::triggered, this, guardedSlot(this, [this] { setToday(); }));
    connect(m_clear, &QAction::triggered, this, guardedSlot(this, [this] { clearMonth(); }));
}

void DBMonthEdit::setDisplayFormat(const QString& format) {
    m_format = format;
    // Redraws through the link so that the new format shows at once. While the field has focus,
    // showMonth keeps the typing format.
    m_link.refresh();
}

void DBMonthEdit::showMonth(const Value& value) {
    // A value that is not a DateTime, such as a null, clears the month. A date of 15/03/2024 is
    // kept as 01/03/2024.
    const auto* date = std::get_if<DateTime>(&value);
    m_month = date ? DateTime::fromYmd(date->year(), date->month(), 1) : DateTime();
    setText(hasFocus() ? DisplayFormat::date(m_month, "dd/mm/yyyy")
                       : DisplayFormat::date(m_month, m_format));
}

// "15/3/2024" gives day 15, month 3 and year 2024, and returns 01/03/2024. "03/2024" takes day 1.
// "32/03/2024" fails the day check, "13/2024" the month check and "03/1899" the year check. The
// day is checked only against 1..31, so "31/02/2024" gives 01/02/2024.
DateTime DBMonthEdit::readMonth(const QString& text) {
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*(?:(\\d{1,2})/)?(\\d{1,2})/(\\d{4})\\s*$"));
    static const QRegularExpression named(QStringLiteral("^\\s*(\\p{L}+)\\s*/\\s*(\\d{4})\\s*$"));
    int month = 0, year = 0;
    if (const auto m = numeric.match(text); m.hasMatch()) {
        const int day = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        if (day < 1 || day > 31)
            return {};
    } else if (const auto n = named.match(text); n.hasMatch()) {
        // The name is lowercased and compared with each entry of DisplayFormat::monthNames(), both
        // whole and cut to its first three letters. The first entry that matches wins, and a name
        // that matches none leaves month at 0.
        const QString name = n.captured(1).toLower();
        for (int i = 0; i < 12 && !month; ++i)
            if (DisplayFormat::monthNames()[i] == name ||
                DisplayFormat::monthNames()[i].left(3) == name)
                month = i + 1;
        year = n.captured(2).toInt();
    }
    // This is also reached when neither pattern matched: month is still 0, so an empty date comes
    // back.
    if (month < 1 || month > 12 || year < 1900)
        return {};
    return DateTime::fromYmd(year, month, 1);
}

void DBMonthEdit::setToday() {
    const DateTime today = DateTime::today();
    // The text is written first and then parsed back, so m_month takes the same path as typed
    // input before the link commits it.
    setText(DisplayFormat::date(DateTime::fromYmd(today.year(), today.month(), 1), "dd/mm/yyyy"));
    m_month = readMonth(text());
    m_link.commit();
    m_link.refresh();
}

void DBMonthEdit::clearMonth() {
    clear();
    m_month = DateTime();
    m_link.commit();
    m_link.refresh();
}

void DBMonthEdit::focusInEvent(QFocusEvent* event) {
    setText(DisplayFormat::date(m_month, "dd/mm/yyyy"));
    QLineEdit::focusInEvent(event);
}

void DBMonthEdit::focusOutEvent(QFocusEvent* event) {
    // The month is kept from the text only when the text names a month or is blank, and a blank
    // text clears it. Otherwise m_month stays as it was, and the refresh below rewrites the text
    // from it, so what was typed is dropped.
    QLineEdit::focusOutEvent(event);
    const DateTime typed = readMonth(text());
    if (!typed.isEmpty() || text().trimmed().isEmpty())
        m_month = typed;
    m_link.leave();
    m_link.refresh();
}
