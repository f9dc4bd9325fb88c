/*
 * Implements a line edit for decimal numbers with two display states. While it has focus, the text
 * is plain with no grouping, and keystrokes are intercepted so digits, the separator and the minus
 * sign edit the text directly. When focus leaves, the value is shown grouped, unless it lies
 * outside the optional minimum and maximum. In that case the widget emits outOfRange, or beeps,
 * and takes the focus back. m_editing records which state the text is in, so Value parses it
 * correctly.
 */
#include "forms/NumEdit.h"

#include "forms/displayformat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>

using orvix::Decimal;

namespace {
constexpr QChar Separator = QChar(DisplayFormat::DecimalSeparator);
}

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showFormatted();
}

// Only digits and the decimal separator are kept, the separator becoming '.'. The sign comes from
// a leading '-'. Example: "-" followed by 12, the separator and 5 gives "12.5", then -12.5. Text
// with no digits gives a default Decimal, and a leading separator gets a 0 prepended so it parses.
Decimal TNumEdit::parse(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == Separator)
            digits += c == Separator ? QChar('.') : c;
    if (digits.isEmpty() || digits == ".")
        return Decimal();
    if (digits.startsWith('.'))
        digits.prepend('0');
    const Decimal value = Decimal::fromString(digits.toStdString());
    return text.trimmed().startsWith('-') ? -value : value;
}

Decimal TNumEdit::Value() const {
    return m_editing ? parse(text())
                     : parse(text().remove(QChar(DisplayFormat::ThousandSeparator)));
}

// True when the text holds no digit, as with "" or a lone "-".
bool TNumEdit::isEmptyValue() const {
    const QString current = text();
    return std::none_of(current.begin(), current.end(), [](QChar c) { return c.isDigit(); });
}

void TNumEdit::setValue(const Decimal& value) {
    const QString plain = DisplayFormat::grouped(value, m_decimals, false);
    if (m_editing)
        setText(plain);
    else
        setText(DisplayFormat::grouped(value, m_decimals, m_showSeparator));
}

// The value is read with the old settings before the change, so the same number is rewritten in
// the new format. Negative decimals are treated as 0.
void TNumEdit::setDecimals(int decimals) {
    const Decimal value = Value();
    m_decimals = std::max(0, decimals);
    setValue(value);
}

void TNumEdit::setShowSeparator(bool show) {
    const Decimal value = Value();
    m_showSeparator = show;
    setValue(value);
}

QString TNumEdit::displayText() const {
    return DisplayFormat::grouped(Value(), m_decimals, m_showSeparator);
}

// An unset bound does not limit the value.
bool TNumEdit::inRange() const {
    const Decimal value = Value();
    return !(m_minimum && value < *m_minimum) && !(m_maximum && value > *m_maximum);
}

// An empty value is left as typed when empty is allowed, so entering focus does not turn it into
// zero.
void TNumEdit::showPlain() {
    const Decimal value = Value();
    m_editing = true;
    if (m_allowEmpty && isEmptyValue())
        return;
    setText(DisplayFormat::grouped(value, m_decimals, false));
}

void TNumEdit::showFormatted() {
    const Decimal value = Value();
    m_editing = false;
    if (m_allowEmpty && isEmptyValue()) {
        setText(QString());
        return;
    }
    setText(DisplayFormat::grouped(value, m_decimals, m_showSeparator));
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    showPlain();
    QLineEdit::focusInEvent(event);
    // Deferred to the event loop so the selection is made after the base focus handling and any
    // click that gave focus. The hasFocus check skips it if focus has already moved on.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

bool TNumEdit::refuseExit() {
    if (inRange())
        return false;
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::outOfRange)))
        emit outOfRange(Value());
    else
        QApplication::beep();
    return true;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The refocus is also deferred because focus cannot be reclaimed while it is still being
    // handed over. The text keeps its plain form while the edit is refused.
    if (refuseExit()) {
        selectAll();
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    showFormatted();
}

// When the decimals are full, a digit typed inside them drops the last decimal. Example with 2
// decimals: "1" + separator + "25", cursor right after the separator, typing 7 gives "1" +
// separator + "72". At the end, the digit is refused with a beep.
void TNumEdit::typeDigit(QChar digit) {
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectedText().size());
    }
    const qsizetype sep = t.indexOf(Separator);
    if (sep >= 0 && pos > sep) {
        const qsizetype decimals = t.size() - sep - 1;
        if (decimals >= m_decimals) {
            if (pos >= t.size()) {
                QApplication::beep();
                return;
            }
            t.chop(1); // the last decimal makes room
        }
    }
    t.insert(pos, digit);
    setText(t);
    setCursorPosition(pos + 1);
    emit valueEdited();
}

// Refused when there are no decimals or a separator already exists. Example with 2 decimals:
// "12345" with the cursor at 2 becomes "12" + separator + "34".
void TNumEdit::typeSeparator() {
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectedText().size());
    }
    if (m_decimals == 0 || t.contains(Separator)) {
        QApplication::beep();
        return;
    }
    // digits after the new separator beyond the allowed decimals are dropped
    QString tail = t.mid(pos).left(m_decimals);
    t = t.left(pos) + Separator + tail;
    setText(t);
    setCursorPosition(pos + 1);
    emit valueEdited();
}

// Works from any cursor position, shifting the cursor so it stays on the same digit.
void TNumEdit::toggleSign() {
    QString t = text();
    int pos = cursorPosition();
    if (t.startsWith('-')) {
        t.remove(0, 1);
        pos = std::max(0, pos - 1);
    } else {
        t.prepend('-');
        ++pos;
    }
    setText(t);
    setCursorPosition(pos);
    emit valueEdited();
}

// Printable keys without Ctrl or Alt never reach QLineEdit. Digits, '.' or ',' (both meaning the
// separator) and '-' are handled here, and anything else beeps. Backspace and Delete go to the
// base class but still signal valueEdited.
void TNumEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (isReadOnly() || typed.isEmpty() || !typed[0].isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event); // navigation, editing keys, shortcuts
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
            emit valueEdited();
        return;
    }
    const QChar c = typed[0];
    if (c.isDigit())
        typeDigit(c);
    else if (c == '.' || c == ',')
        typeSeparator();
    else if (c == '-')
        toggleSign();
    else
        QApplication::beep();
    event->accept();
}
