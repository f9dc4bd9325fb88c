#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class DataGridView;
class QIcon;

// A small button picture drawn from one character (the buttons inside editors).
QIcon textIcon(const QString& character);

// One edit of a grid cell as a column hook sees it.
struct CellEdit {
    DataGridView* grid = nullptr;
    int row = -1;    // dataset row
    int column = -1; // grid column
    QString fieldName = {};
    QString text = {};    // the value about to be written, in the field's input form
    int focusColumn = -1; // set by a hook: the focus goes to this column of the row
    QString message;      // set by a refusing validate hook: shown as an error
};

// What editing one grid column offers.
struct CellEditor {
    enum Kind { Text, Ellipsis, Date, Memo, Lookup };
    Kind kind = Text;
    std::vector<std::pair<QString, QString>> choices = {}; // Lookup: key, caption
    // Ellipsis: the cell's button, also on read-only cells (Ctrl+Enter clicks it from the
    // keyboard).
    std::function<void(CellEdit&)> OnButtonClick = {};
    // Before the value is written: false (or orvix::data::Abort) refuses it and the editor
    // opens again with the refused text.
    std::function<bool(CellEdit&)> OnValidate = {};
    // After the value is in the record.
    std::function<void(CellEdit&)> OnChange = {};
};

// The grid's cell delegate: per-column editors and hooks, edit masks of the columns, the
// colour of editable cells, captions of lookup columns and the ellipsis buttons.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(DataGridView* grid);

    void setEditor(const QString& fieldName, CellEditor editor);
    const CellEditor* editorFor(int column) const;
    void setEditableColor(const QColor& color) { m_editableColor = color; }
    QColor editableColor() const { return m_editableColor; }
    // Runs the ellipsis button of a cell, as a click does.
    void clickButton(const QModelIndex& index);
    QRect buttonRect(const QRect& cell) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeCell(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const;
    QString editorText(QWidget* editor, int column) const;
    CellEdit editFor(const QModelIndex& index, const QString& text) const;
    void moveFocus(int dataRow, int column, bool reopen) const;

    DataGridView* m_grid;
    std::map<QString, CellEditor> m_editors; // by upper-case field name
    QColor m_editableColor = QColor(255, 255, 225);
    mutable std::map<std::pair<int, int>, QString> m_refused; // (row, column) → refused text
};
