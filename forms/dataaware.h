#pragma once

#include "forms/NumEdit.h"
#include "forms/editmask.h"
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers these pull in
#include "datalayer/dataset.h"
#endif

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

// Ties an editor to one field of a dataset: the editor shows the field of the current record,
// and the text typed goes into the field when the editor is left (the record enters edit state
// when the text differs). OnExit runs after that; throwing (Abort or any error) refuses the
// exit and keeps the focus in the editor.
class FieldLink {
public:
    // read: the editor's text in the field's input form; write: show a field value.
    FieldLink(QWidget* editor, std::function<QString()> read,
              std::function<void(const orvix::data::Value&)> write);
    ~FieldLink();
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    void setField(orvix::data::DataSet* dataSet, const QString& fieldName);
    orvix::data::DataSet* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_fieldName; }
    bool hasField() const;
    // Field → editor.
    void refresh();
    // Editor → field.
    void commit();
    // What leaving the editor does: commit and OnExit; on failure the focus comes back.
    void leave();

    std::function<void()> OnExit;
    // Runs on the text before it is written; throwing refuses it (the focus stays).
    std::function<void(const QString& text)> OnCheck;

private:
    void detach();

    QPointer<QWidget> m_editor;
    std::function<QString()> m_read;
    std::function<void(const orvix::data::Value&)> m_write;
    orvix::data::DataSet* m_dataSet = nullptr;
    QString m_fieldName;
    int m_observer = 0;
    bool m_writing = false;
    QString m_shown; // editor text right after the last refresh
};

// The common face of the data-aware editors, used by forms that commit the control being
// edited (ExecutaOnExit) and by the read-only mode.
class DataAwareEditor {
public:
    virtual ~DataAwareEditor() = default;
    virtual FieldLink& link() = 0;
};

class DBEdit : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldLink& link() override { return m_link; }
    void setField(orvix::data::DataSet* ds, const QString& name) { m_link.setField(ds, name); }
    // The field keeps what the mask stores (digits only for the screens' masks); a text that
    // leaves a required position empty is refused.
    void setEditMask(const EditMask& mask);
    const EditMask& editMask() const { return m_mask; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    EditMask m_mask;
    FieldLink m_link;
};

class DBMemo : public QPlainTextEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink& link() override { return m_link; }
    void setField(orvix::data::DataSet* ds, const QString& name) { m_link.setField(ds, name); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    FieldLink m_link;
};

class DBNumEdit : public TNumEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DBNumEdit(QWidget* parent = nullptr);
    FieldLink& link() override { return m_link; }
    void setField(orvix::data::DataSet* ds, const QString& name) { m_link.setField(ds, name); }

protected:
    bool refuseExit() override;

private:
    FieldLink m_link;
};

// Date box typed as dd/mm/yyyy; its context menu and Ctrl+Del / Ctrl+H clear it or set today.
class QCalendarWidget;
class DBDateEdit : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    FieldLink& link() override { return m_link; }
    void setField(orvix::data::DataSet* ds, const QString& name) { m_link.setField(ds, name); }
    void setToday();
    void clearDate();
    // A month's calendar under the field; the day clicked fills it.
    void showCalendar();
    QCalendarWidget* calendar() const { return m_calendar; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QIcon glyphIcon(QChar glyph);
    FieldLink m_link;
    QCalendarWidget* m_calendar = nullptr;
};

// Drop-down list of (key, caption) pairs; the field holds the key.
class DBLookupCombo : public QComboBox, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    FieldLink& link() override { return m_link; }
    void setField(orvix::data::DataSet* ds, const QString& name) { m_link.setField(ds, name); }
    void addChoice(const QString& key, const QString& caption);
    // Choices from the first two columns of a query (key, caption); a closed source is opened.
    void setChoices(orvix::data::DataSet& source);
    QString currentKey() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    FieldLink m_link;
};
