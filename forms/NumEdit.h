#pragma once

#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers these pull in
#include "common/decimal.h"
#endif

#include <QLineEdit>
#include <optional>

// One-line numeric box. Unfocused it shows the value with thousand marks and its decimals;
// focused, the plain number, selected. Typing accepts digits and one decimal separator ('.'
// and ',' both become ','), '-' toggles the sign; once the decimals are full a digit at the
// end is refused and one typed among them pushes the last digit out. Anything else beeps.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    orvix::Decimal Value() const;
    void setValue(const orvix::Decimal& value);
    bool isEmptyValue() const; // no digit typed
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    void setMinimum(std::optional<orvix::Decimal> minimum) { m_minimum = minimum; }
    void setMaximum(std::optional<orvix::Decimal> maximum) { m_maximum = maximum; }
    // Empty text stays empty instead of showing zero (fields that may be Null).
    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }
    bool inRange() const;
    // Text while not focused.
    QString displayText() const;

signals:
    // Leaving with a value outside the limits; without a receiver the box beeps.
    void outOfRange(const orvix::Decimal& value);
    void valueEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Whether leaving is refused; refusal keeps the focus. Descendants add their checks.
    virtual bool refuseExit();

private:
    void typeDigit(QChar digit);
    void typeSeparator();
    void toggleSign();
    void showPlain();
    void showFormatted();
    static orvix::Decimal parse(const QString& text);

    int m_decimals = 2;
    bool m_showSeparator = true;
    std::optional<orvix::Decimal> m_minimum;
    std::optional<orvix::Decimal> m_maximum;
    bool m_editing = false;
    bool m_allowEmpty = false;
};
