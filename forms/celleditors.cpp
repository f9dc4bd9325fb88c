/*
 * Supplies the grid's per-column editing through CellDelegate: setEditor registers a CellEditor by
 * upper-case field name, editorFor finds it from a grid column, and createEditor, setEditorData
 * and setModelData build the widget, fill it and write it back. A write goes through writeCell,
 * which checks typed dates, runs OnValidate, sets the model and runs OnChange. A refused text is
 * kept in m_refused by (data row, column), and the cell reopens through a deferred moveFocus;
 * setEditorData then shows that text once and drops it. Ellipsis buttons are painted inside the
 * cell and clicked by a mouse release or by Ctrl+Enter.
 */
#include "forms/celleditors.h"

#include "common/datetime.h"
#include "datalayer/abort.h"
#include "datalayer/dataset.h"
#include "forms/datagrid.h"
#include "forms/displayformat.h"
#include "forms/editmask.h"
#include "forms/errorboundary.h"
#include "forms/messagedialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int ButtonWidth = 18;

// Normalises a numeric key so a stored decimal matches a lookup key: with the decimal separator
// present, trailing zeros and then a bare separator go, so 1,50 becomes 1,5 and 1,00 becomes 1;
// text without the separator, like 100, is kept whole.
QString keyText(const QString& text) {
    QString key = text;
    if (key.contains(DisplayFormat::DecimalSeparator)) { // 1,00 → 1 (numeric keys)
        while (key.endsWith('0'))
            key.chop(1);
        if (key.endsWith(DisplayFormat::DecimalSeparator))
            key.chop(1);
    }
    return key;
}

// A date typed as digits only: ddmmyyyy or ddmmyy (years 20yy); anything else as typed.
QString dataDigitada(const QString& text) {
    const QString t = text.trimmed();
    const bool digitos = std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    if (!digitos || (t.size() != 6 && t.size() != 8))
        return text;
    // Six digits take the century 20: 010224 becomes 01/02/2024, while 01022024 gives the same
    // date from eight digits.
    const QString ano = t.size() == 6 ? QStringLiteral("20") + t.mid(4) : t.mid(4);
    return t.left(2) + '/' + t.mid(2, 2) + '/' + ano;
}
} // namespace

// Draws the character bold at 13 pixels, centred on a transparent 16×16 pixmap.
QIcon textIcon(const QString& character) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, character);
    return QIcon(pixmap);
}

CellDelegate::CellDelegate(DataGridView* grid) : QStyledItemDelegate(grid), m_grid(grid) {
    // The filter on the grid lets Ctrl+Enter run an ellipsis button without opening an editor.
    grid->installEventFilter(this);
}

void CellDelegate::setEditor(const QString& fieldName, CellEditor editor) {
    m_editors[fieldName.toUpper()] = std::move(editor);
}

const CellEditor* CellDelegate::editorFor(int column) const {
    const auto& columns = m_grid->gridModel()->columns();
    if (column < 0 || column >= int(columns.size()))
        return nullptr;
    // Keys are compared upper-case on both sides, so field names match whatever their case; a
    // column out of range or without a registered editor gives nullptr.
    const auto found = m_editors.find(columns[column].fieldName.toUpper());
    return found == m_editors.end() ? nullptr : &found->second;
}

QRect CellDelegate::buttonRect(const QRect& cell) const {
    // The button takes the rightmost 18 pixels of the cell: for a cell spanning x 100 to 199 it
    // covers x 182 to 199.
    return QRect(cell.right() - ButtonWidth + 1, cell.top(), ButtonWidth, cell.height());
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const CellEditor* cell = editorFor(index.column());
    // A column without a CellEditor edits as plain text under its column's edit mask.
    const CellEditor::Kind kind = cell ? cell->kind : CellEditor::Text;
    if (kind == CellEditor::Memo) {
        auto* memo = new QPlainTextEdit(parent);
        memo->setMinimumHeight(80);
        memo->setTabChangesFocus(true);
        // The delegate filters the memo's keys so Enter and Tab commit it instead of inserting
        // text.
        memo->installEventFilter(const_cast<CellDelegate*>(this));
        return memo;
    }
    if (kind == CellEditor::Lookup) {
        auto* combo = new QComboBox(parent);
        for (const auto& [key, caption] : cell->choices)
            combo->addItem(caption, key);
        return combo;
    }
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    if (kind == CellEditor::Date)
        line->setInputMask(QStringLiteral("99/99/9999;_"));
    else
        line->setInputMask(
            EditMask(m_grid->gridModel()->columns()[index.column()].editMask).inputMask());
    if (kind == CellEditor::Ellipsis) {
        auto* button = line->addAction(textIcon(QStringLiteral("…")), QLineEdit::TrailingPosition);
        // A persistent index follows the row if the model changes before the button's action
        // fires.
        const QPersistentModelIndex where(index);
        auto* self = const_cast<CellDelegate*>(this); // editors are made by a const call
        connect(button, &QAction::triggered, line, guardedSlot(line, [self, line, where] {
                    self->clickButton(where);
                    // the handler wrote the record: the editor closes without its old text
                    self->setEditorData(line, where);
                    emit self->commitData(line);
                    emit self->closeEditor(line);
                }));
    }
    return line;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const int row = m_grid->gridModel()->dataRowOf(index.row());
    QString text = index.data(Qt::EditRole).toString();
    // A text refused by writeCell is shown once instead of the record's value, then forgotten, so
    // the next edit starts from the record again.
    if (const auto refused = m_refused.find({row, index.column()}); refused != m_refused.end()) {
        text = refused->second;
        m_refused.erase(refused);
    }
    // A combo selects the choice whose normalised key matches the stored value; no match leaves it
    // at index -1.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(combo->findData(keyText(text)));
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const EditMask mask(m_grid->gridModel()->columns()[index.column()].editMask);
        line->setText(mask.format(text));
    }
}

QString CellDelegate::editorText(QWidget* editor, int column) const {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        return memo->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return {};
    const CellEditor* cell = editorFor(column);
    // A date with no digits typed is stored as an empty string rather than as its slashes.
    if (cell && cell->kind == CellEditor::Date)
        return line->text().remove('/').trimmed().isEmpty() ? QString() : line->text();
    // Other line editors store what the column's EditMask keeps from the shown text.
    return EditMask(m_grid->gridModel()->columns()[column].editMask).store(line->text());
}

CellEdit CellDelegate::editFor(const QModelIndex& index, const QString& text) const {
    const auto* model = m_grid->gridModel();
    CellEdit edit;
    edit.grid = m_grid;
    edit.row = model->dataRowOf(index.row());
    edit.column = index.column();
    edit.fieldName = model->columns()[index.column()].fieldName;
    edit.text = text;
    return edit;
}

void CellDelegate::moveFocus(int dataRow, int column, bool reopen) const {
    QPointer<DataGridView> grid = m_grid;
    // Deferred to the event loop so the view finishes closing the current editor first; the
    // QPointer drops the call if the grid is gone, and the data row is mapped back to a view row
    // only when it runs.
    QTimer::singleShot(0, m_grid, [grid, dataRow, column, reopen] {
        if (!grid)
            return;
        const QModelIndex target =
            grid->gridModel()->index(grid->gridModel()->viewRowOf(dataRow), column);
        grid->setCurrentIndex(target);
        grid->setFocus(Qt::OtherFocusReason);
        if (reopen)
            grid->edit(target);
    });
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    // called from the view's slots: a hook's error stops here
    ErrorBoundary::run(m_grid, [&] { writeCell(editor, model, index); });
}

void CellDelegate::writeCell(QWidget* editor, QAbstractItemModel* model,
                             const QModelIndex& index) const {
    const QString text = editorText(editor, index.column());
    // Leaving the cell unchanged runs no date check and no hook.
    if (text == index.data(Qt::EditRole).toString())
        return; // nothing typed: the record stays as it is
    CellEdit edit = editFor(index, text);
    const CellEditor* cell = editorFor(index.column());
    if (const auto* ds = m_grid->dataSet(); ds && ds->isActive()) {
        const int field = ds->fieldIndex(edit.fieldName.toStdString());
        // Date checks run only for an open dataset whose field is a date-time, and only on
        // non-blank text; blank text goes on to the hooks as typed.
        if (field >= 0 && ds->fieldDef(field).isDateTime() && !text.trimmed().isEmpty()) {
            edit.text = dataDigitada(text);
            const std::string typed = edit.text.trimmed().toStdString();
            // Accepted when either the Brazilian or the ISO form parses, after digit-only input
            // was expanded with slashes.
            if (!orvix::DateTime::parseBrazilian(typed) && !orvix::DateTime::parseIso(typed)) {
                // refused here, by the column's caption, before the record sees it: the
                // row keeps the rest of what was typed and the cell opens again
                m_refused[{edit.row, index.column()}] = text;
                const QString caption = m_grid->gridModel()->columns()[index.column()].caption;
                MessageDialog::error(
                    m_grid, QCoreApplication::translate("CellDelegate",
                                                        "Data inválida em \"%1\": \"%2\". Digite a "
                                                        "data como dd/mm/aaaa.")
                                .arg(caption.isEmpty() ? edit.fieldName : caption, text));
                moveFocus(edit.row, index.column(), true);
                return;
            }
        }
    }
    // An Abort thrown by OnValidate counts as a refusal; any other exception leaves this function
    // for the ErrorBoundary in setModelData.
    bool accepted = true;
    if (cell && cell->OnValidate) {
        try {
            accepted = cell->OnValidate(edit);
        } catch (const orvix::data::Abort&) {
            accepted = false;
        }
    }
    if (!accepted) {
        m_refused[{edit.row, index.column()}] = text;
        if (!edit.message.isEmpty())
            MessageDialog::error(m_grid, edit.message);
        // When the hook chose a focus column, the focus moves there without reopening; otherwise
        // the same cell reopens on the refused text.
        moveFocus(edit.row, edit.focusColumn >= 0 ? edit.focusColumn : index.column(),
                  edit.focusColumn < 0);
        return;
    }
    // A hook may have changed edit.text, as the date expansion also does, so the value written is
    // the edit's text rather than the editor's.
    model->setData(index, edit.text, Qt::EditRole);
    if (cell && cell->OnChange) {
        try {
            cell->OnChange(edit);
        } catch (...) {
            // a refused write (a cell saved as it is left, say): the user sees why and the
            // cell opens again on what was typed, to be corrected
            ErrorBoundary::reportCurrent(m_grid);
            m_refused[{edit.row, index.column()}] = text;
            moveFocus(edit.row, index.column(), true);
            return;
        }
    }
    // After a successful write, a focus column set by a hook moves the focus there with no editor
    // opened.
    if (edit.focusColumn >= 0)
        moveFocus(edit.row, edit.focusColumn, false);
}

void CellDelegate::clickButton(const QModelIndex& index) {
    const CellEditor* cell = editorFor(index.column());
    if (!cell || !cell->OnButtonClick || !index.isValid())
        return;
    CellEdit edit = editFor(index, index.data(Qt::EditRole).toString());
    // A negative data row gets no button in paint, and nothing runs here.
    if (edit.row < 0)
        return;
    // The dataset is moved to the clicked row first so the hook reads that record.
    if (auto* ds = m_grid->dataSet(); ds && ds->recNo() != edit.row)
        ds->moveTo(edit.row);
    cell->OnButtonClick(edit);
    if (edit.focusColumn >= 0)
        moveFocus(edit.row, edit.focusColumn, false);
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Editable cells get the m_editableColor background unless it was set to an invalid colour.
    if ((index.flags() & Qt::ItemIsEditable) && m_editableColor.isValid())
        option->backgroundBrush = m_editableColor;
    const CellEditor* cell = editorFor(index.column());
    if (cell && cell->kind == CellEditor::Lookup) {
        // Lookup cells show the caption of the matching key instead of the stored key; an
        // unmatched key shows as stored.
        const QString key = keyText(index.data(Qt::EditRole).toString());
        for (const auto& [choice, caption] : cell->choices)
            if (choice == key)
                option->text = caption;
    }
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const CellEditor* cell = editorFor(index.column());
    const bool button = cell && cell->kind == CellEditor::Ellipsis &&
                        m_grid->gridModel()->dataRowOf(index.row()) >= 0;
    QStyleOptionViewItem text = option;
    // The text is drawn in a rect narrowed by the button width so it does not run under the
    // button.
    if (button)
        text.rect.setRight(text.rect.right() - ButtonWidth);
    QStyledItemDelegate::paint(painter, text, index);
    if (!button)
        return;
    QStyleOptionButton push;
    push.rect = buttonRect(option.rect);
    push.text = QStringLiteral("…");
    push.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &push, painter);
}

bool CellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    const CellEditor* cell = editorFor(index.column());
    // Only a mouse release inside the button rect counts as a click; returning true keeps the view
    // from handling that event further.
    if (cell && cell->kind == CellEditor::Ellipsis && event->type() == QEvent::MouseButtonRelease &&
        buttonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        ErrorBoundary::run(m_grid, [&] { clickButton(index); });
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
    // a notes cell keeps what was typed on Enter and Tab, as every other cell does (a new
    // line is Shift+Enter)
    if (auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        memo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Enter falls through to the memo as a new line; Tab and Backtab also move to the
        // next or previous cell.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (enter || tab) {
            emit commitData(memo);
            emit closeEditor(memo, !tab                            ? NoHint
                                   : key->key() == Qt::Key_Backtab ? EditPreviousItem
                                                                   : EditNextItem);
            return true;
        }
    }
    // On the grid itself only Ctrl+Enter on an ellipsis column is taken; every other grid event
    // passes on unfiltered.
    if (watched == m_grid) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const CellEditor* cell = editorFor(m_grid->currentIndex().column());
        if (cell && cell->kind == CellEditor::Ellipsis && key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ErrorBoundary::run(m_grid, [&] { clickButton(m_grid->currentIndex()); });
            return true;
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
