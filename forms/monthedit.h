#pragma once

#include "forms/dataaware.h"

#include <QLineEdit>

// The competence editor: a date field holding the first day of a month, shown in a display
// format ("MMMM/yyyy" by default: "março/2024") and typed as dd/mm/yyyy, mm/yyyy or
// "março/2024"; any day typed becomes the first of its month. Two buttons clear it and set
// the current month. A text that is no month is dropped: the field keeps its value.
class DBMonthEdit : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DBMonthEdit(QWidget* parent = nullptr);
    FieldLink& link() override { return m_link; }
    void setField(orvix::data::DataSet* ds, const QString& name) { m_link.setField(ds, name); }
    void setDisplayFormat(const QString& format);
    void setToday();
    void clearMonth();
    QAction* todayAction() const { return m_today; }
    QAction* clearAction() const { return m_clear; }

    // The first day of the month a text names, or an empty date.
    static orvix::DateTime readMonth(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showMonth(const orvix::data::Value& value);

    QString m_format = QStringLiteral("MMMM/yyyy");
    orvix::DateTime m_month;
    QAction* m_today;
    QAction* m_clear;
    FieldLink m_link;
};
