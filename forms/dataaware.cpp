/*
 * Binds editor widgets to one dataset field each through FieldLink. setField subscribes a dataset
 * observer that refreshes the editor on data changes and forgets the dataset when it is destroyed.
 * refresh pushes the current value through the write callback and records the shown text; commit
 * compares the read callback's text with that and writes only a difference, switching the record
 * to edit first. Each editor calls leave from its exit handler, which reports a failure and
 * returns focus to the editor.
 */
#include "forms/dataaware.h"

#include "forms/displayformat.h"
#include "forms/errorboundary.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <stdexcept>

using orvix::data::DataSet;
using orvix::data::DataSetChange;
using orvix::data::Value;

FieldLink::FieldLink(QWidget* editor, std::function<QString()> read,
                     std::function<void(const Value&)> write)
    : m_editor(editor), m_read(std::move(read)), m_write(std::move(write)) {}

FieldLink::~FieldLink() {
    detach();
}

// Removes the observer only while both a dataset and an observer id exist; the id 0 means none is
// registered.
void FieldLink::detach() {
    if (m_dataSet && m_observer)
        m_dataSet->removeObserver(m_observer);
    m_observer = 0;
}

void FieldLink::setField(DataSet* dataSet, const QString& fieldName) {
    detach();
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (m_dataSet)
        m_observer = m_dataSet->addObserver([this](const DataSetChange& change) {
            // Destruction of the dataset clears the pointer and id so a later detach does nothing;
            // changes made by this link's own write, and plain state changes, skip the refresh.
            if (change.kind == DataSetChange::Destroyed) {
                m_dataSet = nullptr;
                m_observer = 0;
            } else if (!m_writing && change.kind != DataSetChange::StateChanged)
                refresh();
        });
    refresh();
}

bool FieldLink::hasField() const {
    return m_dataSet && m_dataSet->isActive() && m_dataSet->hasField(m_fieldName.toStdString());
}

void FieldLink::refresh() {
    // With no active dataset, no such field or no current record (recNo below zero), the editor is
    // given an empty Value.
    const bool current = hasField() && m_dataSet->recNo() >= 0;
    m_write(current ? m_dataSet->field(m_fieldName.toStdString()).value() : Value());
    // The text read back after writing is the baseline commit compares against, so the editor's
    // own formatting does not count as a change.
    m_shown = m_read();
}

void FieldLink::commit() {
    // Nothing is written without a bound field, or when the text still equals what refresh showed.
    if (!hasField() || m_read() == m_shown)
        return;
    // OnCheck runs before the record enters edit state, so a refusal leaves the record untouched.
    if (OnCheck)
        OnCheck(m_read());
    // m_writing suppresses the observer's refresh while the field is set; it is reset on both
    // paths before the exception goes on.
    m_writing = true;
    try {
        if (!m_dataSet->isEditing())
            m_dataSet->edit();
        m_dataSet->field(m_fieldName.toStdString()).setAsString(m_read().toStdString());
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    refresh();
}

void FieldLink::leave() {
    try {
        commit();
        if (OnExit)
            OnExit();
    } catch (...) {
        // Focus is restored on the next event-loop turn, after the focus change in progress
        // completes; the QPointer skips it if the editor was deleted.
        QPointer<QWidget> editor = m_editor;
        QTimer::singleShot(0, editor, [editor] {
            if (editor)
                editor->setFocus(Qt::OtherFocusReason);
        });
        // called from focus-out handlers: the error stops here
        ErrorBoundary::reportCurrent(m_editor);
    }
}

// ---- editors ----

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      m_link(
          this, [this] { return m_mask.store(text()); },
          [this](const Value& v) { setText(m_mask.format(DisplayFormat::editText(v))); }) {
    // A stored text that leaves a required mask position empty throws, which leave reports and
    // answers by returning focus.
    m_link.OnCheck = [this](const QString& stored) {
        if (!m_mask.isComplete(stored))
            throw std::runtime_error(tr("Valor de entrada inválido.").toStdString());
    };
}

void DBEdit::setEditMask(const EditMask& mask) {
    m_mask = mask;
    setInputMask(mask.inputMask());
    m_link.refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The base handler runs first, then the link commits; the other editors leave the same way.
    m_link.leave();
}

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      m_link(
          this, [this] { return toPlainText(); },
          [this](const Value& v) { setPlainText(DisplayFormat::editText(v)); }) {}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    m_link.leave();
}

DBNumEdit::DBNumEdit(QWidget* parent)
    : TNumEdit(parent),
      m_link(
          this,
          [this] {
              return isEmptyValue() ? QString() : QString::fromStdString(Value().toString());
          },
          [this](const orvix::data::Value& v) {
              if (orvix::data::isNull(v))
                  setText(QString());
              else
                  setValue(orvix::Decimal::fromString(orvix::data::toText(v)));
          }) {
    setAllowEmpty(true);
}

bool DBNumEdit::refuseExit() {
    // When the numeric editor itself refuses the exit, the link is not committed.
    if (TNumEdit::refuseExit())
        return true;
    m_link.leave();
    return false;
}

DBDateEdit::DBDateEdit(QWidget* parent)
    : QLineEdit(parent),
      m_link(
          this, [this] { return text().trimmed() == "/  /" ? QString() : text().trimmed(); },
          [this](const Value& v) {
              // Only a DateTime value is shown; null or any other kind clears the box.
              const auto* t = std::get_if<orvix::DateTime>(&v);
              setText(t ? DisplayFormat::date(*t, "dd/mm/yyyy") : QString());
          }) {
    setPlaceholderText(tr("dd/mm/aaaa"));
    auto* today = new QAction(tr("Hoje"), this);
    today->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    today->setShortcutContext(Qt::WidgetShortcut);
    connect(today, &QAction::triggered, this, &DBDateEdit::setToday);
    auto* clear = new QAction(tr("Limpar"), this);
    clear->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    clear->setShortcutContext(Qt::WidgetShortcut);
    connect(clear, &QAction::triggered, this, &DBDateEdit::clearDate);
    auto* calendar = new QAction(tr("Calendário"), this);
    calendar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    calendar->setShortcutContext(Qt::WidgetShortcut);
    connect(calendar, &QAction::triggered, this, &DBDateEdit::showCalendar);
    // the three also as buttons inside the field, where a new user sees them
    today->setIcon(glyphIcon(u'\u25CF'));
    clear->setIcon(glyphIcon(u'\u2715'));
    calendar->setIcon(glyphIcon(u'\u25BE'));
    for (QAction* action : {today, clear, calendar}) {
        action->setToolTip(action->text() + " (" +
                           action->shortcut().toString(QKeySequence::NativeText) + ")");
        addAction(action, QLineEdit::TrailingPosition);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // room for a whole date beside the three buttons
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 3 * 22 + 8);
}

QIcon DBDateEdit::glyphIcon(QChar glyph) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QApplication::palette().color(QPalette::Text));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(glyph));
    return QIcon(pixmap);
}

void DBDateEdit::showCalendar() {
    // The popup calendar is built on first use and reused; a clicked day fills the text and
    // commits at once.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendario"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& day) {
            m_calendar->hide();
            setText(day.toString(QStringLiteral("dd/MM/yyyy")));
            m_link.commit();
        });
    }
    const auto typed = orvix::DateTime::parseBrazilian(text().trimmed().toStdString());
    // The calendar opens on the typed date when it parses as dd/mm/yyyy, otherwise on today.
    const QDate shown =
        typed ? QDate(typed->year(), typed->month(), typed->day()) : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
}

void DBDateEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setPlaceholderText(tr("dd/mm/aaaa"));
        // Relies on the first three actions being today, clear and calendar, in the order the
        // constructor added them.
        const char* const texts[] = {QT_TR_NOOP("Hoje"), QT_TR_NOOP("Limpar"),
                                     QT_TR_NOOP("Calendário")};
        const auto own = actions();
        for (int i = 0; i < own.size() && i < 3; ++i) {
            own[i]->setText(tr(texts[i]));
            own[i]->setToolTip(own[i]->text() + " (" +
                               own[i]->shortcut().toString(QKeySequence::NativeText) + ")");
        }
    }
    QLineEdit::changeEvent(event);
}

void DBDateEdit::setToday() {
    setText(DisplayFormat::date(orvix::DateTime::today(), "dd/mm/yyyy"));
    m_link.commit();
}

void DBDateEdit::clearDate() {
    clear();
    m_link.commit();
}

void DBDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_link.leave();
}

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : QComboBox(parent),
      m_link(
          this, [this] { return currentKey(); },
          [this](const Value& v) {
              QString key = QString::fromStdString(orvix::data::toText(v));
              // Decimal values lose trailing zeros to match the keys' form: 12.50 becomes 12.5 and
              // 3.00 becomes 3.
              if (std::holds_alternative<orvix::Decimal>(v) && key.contains('.')) {
                  while (key.endsWith('0'))
                      key.chop(1);
                  if (key.endsWith('.'))
                      key.chop(1);
              }
              // A key with no matching choice leaves the combo empty (index -1).
              setCurrentIndex(findData(key));
          }) {
    setEditable(false);
    // activated fires only on a user's choice, so selections made by refresh do not commit.
    connect(this, &QComboBox::activated, this, guardedSlot(this, [this] { m_link.commit(); }));
}

void DBLookupCombo::addChoice(const QString& key, const QString& caption) {
    addItem(caption, key);
    m_link.refresh();
}

void DBLookupCombo::setChoices(DataSet& source) {
    clear();
    source.open();
    // Column 1 gives the caption when there are two or more columns; otherwise the key column
    // doubles as caption.
    for (source.first(); !source.eof(); source.next())
        addItem(QString::fromStdString(source.field(source.fieldCount() > 1 ? 1 : 0).asString()),
                QString::fromStdString(source.field(0).asString()));
    // The field's current value is selected again among the new choices.
    m_link.refresh();
}

QString DBLookupCombo::currentKey() const {
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void DBLookupCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    m_link.leave();
}
