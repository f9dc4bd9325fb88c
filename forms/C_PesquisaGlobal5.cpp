/*
 * Runs a lookup dialog over any SELECT. Open wraps the statement as a subselect followed by WHERE
 * and ORDER BY marker lines, opens it, sets up the search panel when word search is requested, and
 * runs the dialog modally. B_LocalizaClick replaces the text between the markers with one
 * condition from searchCondition, bound to :PESQUISA. Clicking a title re-sorts the grid. After
 * the dialog closes, Open returns the requested column of the current row and closes Query.
 */
#include "forms/C_PesquisaGlobal5.h"

#include "forms/messagedialog.h"
#include "forms/sqltext.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// Start null; nothing in this file assigns them.
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

using orvix::data::DataSet;
using orvix::data::Value;

namespace {
constexpr const char* Ctx = "TF_PesquisaGlobal5";
}

// The first three entries become LIKE with wildcards in the bound value. The others are pasted
// into the SQL as written. searchCondition accepts only entries of this list.
const QStringList TF_PesquisaGlobal5::Operadores = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                    "<=",       ">",          ">=",       "<>"};

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : OrvixForm(parent) {
    setObjectName("F_PesquisaGlobal5");
    setTranslatedTitle(Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "Pesquisa "));
    resize(540, 438);
    B_OK = addToolButton("B_OK", Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "&OK"), nullptr);
    B_Cancela = addToolButton("B_Cancela", Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "&Cancela"),
                              nullptr);
    B_Localiza =
        addToolButton("B_Localiza", Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "&Localizar"),
                      QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "Localiza um registro"));
    B_Tabela =
        addToolButton("B_Tabela", Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "&Tabela"), nullptr);
    B_Tabela->hide();
    // Stays disabled until the search text is non-empty, through the textChanged connection below.
    B_Localiza->setEnabled(false);

    auto* layout = new QVBoxLayout(clientArea());
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName("Panel1");
    auto* search = new QGridLayout(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems(Operadores);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMinuscula = new QRadioButton(Panel1);
    RadioIdentico = new QRadioButton(Panel1);
    RadioMaiuscula->setChecked(true);
    search->addWidget(ComboBox1, 0, 0);
    search->addWidget(ComboBox2, 0, 1);
    search->addWidget(Word_Search, 0, 2, 1, 3);
    search->addWidget(RadioMaiuscula, 1, 2);
    search->addWidget(RadioMinuscula, 1, 3);
    search->addWidget(RadioIdentico, 1, 4);
    layout->addWidget(Panel1);
    DBGrid1 = new DataGridView(clientArea());
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setDataSet(&Query);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // the last column (a description, as a rule) takes the dialog's free width
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    Pesquisar1 = addMenuTwin(PopupMenu1, "Pesquisar1", Ctx,
                             QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "&Localizar"),
                             QKeySequence(Qt::Key_F3), B_Localiza);
    OK1 = addMenuTwin(PopupMenu1, "OK1", Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "OK"),
                      QKeySequence(), B_OK);
    Cancela1 =
        addMenuTwin(PopupMenu1, "Cancela1", Ctx, QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "Cancela"),
                    QKeySequence(Qt::Key_Escape), B_Cancela);
    setContextMenu(PopupMenu1);
    PopupMenu2 = new QMenu(this);
    Localizar1 = addMenuItem(PopupMenu2, "Localizar1", Ctx,
                             QT_TRANSLATE_NOOP("TF_PesquisaGlobal5", "Localizar"), QKeySequence());
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->exec(Word_Search->mapToGlobal(at)); });
    connect(Localizar1, &QAction::triggered, B_Localiza, &QToolButton::click);

    connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Localiza, &QToolButton::clicked, this,
            guardedSlot(this, [this] { B_LocalizaClick(); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    // A double click accepts, so Open returns the clicked row.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(DBGrid1, &DataGridView::titleClicked, this,
            guardedSlot(this, [this](int column) { DBGrid1TitleClick(column); }));
    // Each reopen resets the model, so the ROWID column is hidden again after every search or
    // re-sort.
    connect(DBGrid1->gridModel(), &QAbstractItemModel::modelReset, this,
            &TF_PesquisaGlobal5::hideRowId);
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
}

// The match ignores case, so rowid, ROWID and RowId are all hidden.
void TF_PesquisaGlobal5::hideRowId() {
    const auto& columns = DBGrid1->gridModel()->columns();
    for (int c = 0; c < int(columns.size()); ++c)
        if (columns[c].fieldName.toUpper() == "ROWID")
            DBGrid1->setColumnHidden(c, true);
}

// Positions are 1-based. Example: Open("SELECT cod, nome FROM cli", 1, 2, 3, pgWordSearch, "nome")
// selects the column nome (index 1) and the operator Contendo (index 2). On OK it returns cod of
// the chosen row. If the dialog is cancelled or no row is current, it returns an empty Value.
Value TF_PesquisaGlobal5::Open(const QString& sql, int ResultField, int DefaultField,
                               int DefaultOperator, pgStyle Style, const QString& orderField) {
    Query.close();
    // The subselect lets conditions and ORDER BY name the result columns whatever the inner
    // statement looks like. The marker lines are where B_LocalizaClick and the title click splice
    // in their text.
    QStringList text = {"SELECT * FROM (", sql, ") pesquisa", SqlText::WhereMarker,
                        SqlText::OrderByMarker};
    if (!orderField.trimmed().isEmpty())
        text << "ORDER BY " + SqlText::quoted(orderField.trimmed());
    Query.setSql(text.join('\n').toStdString());
    Query.open();

    m_searching = Style == pgWordSearch;
    B_Localiza->setVisible(m_searching);
    Panel1->setVisible(m_searching);
    Pesquisar1->setEnabled(m_searching);
    if (m_searching) {
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query.fieldDef(i).name));
        ComboBox1->setCurrentIndex(DefaultField - 1);
        const int rowid = ComboBox1->findText("ROWID", Qt::MatchFixedString);
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
        // A DefaultOperator outside 1..size, such as 0, falls back to Contendo.
        const bool known = DefaultOperator >= 1 && DefaultOperator <= Operadores.size();
        ComboBox2->setCurrentIndex(known ? DefaultOperator - 1 : Operadores.indexOf("Contendo"));
    }
    const int result = exec();
    Value value;
    if (result == QDialog::Accepted && Query.isActive() && Query.recNo() >= 0)
        value = Query.field(ResultField - 1).value();
    // Closed after every run, so the next Open starts from its own statement.
    Query.close();
    return value;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    OrvixForm::showEvent(event);
    if (m_searching) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Enter in the search field runs the search and then moves to the grid. If a single match already
// accepted the dialog, it is no longer visible and focus is left alone. Enter anywhere else acts
// as OK. The key is always reported as handled.
bool TF_PesquisaGlobal5::handleEnter(QWidget* focus) {
    if (focus == Word_Search) {
        if (B_Localiza->isEnabled())
            B_Localiza->click();
        if (isVisible())
            DBGrid1->setFocus();
    } else {
        B_OK->click();
    }
    return true;
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    WaitCursor wait;
    QStringList lines = SqlText::lines(QString::fromStdString(Query.sql()));
    qsizetype where = SqlText::lastLineWith(lines, SqlText::WhereMarker);
    const qsizetype order = SqlText::lastLineWith(lines, SqlText::OrderByMarker);
    if (where < 0)
        where = order >= 0 ? order : lines.size();
    const qsizetype end = order > where ? order : where + 1;
    lines.erase(lines.begin() + where, lines.begin() + std::min(end, lines.size()));

    const CaseRule rule = RadioMaiuscula->isChecked()   ? CaseRule::Upper
                          : RadioMinuscula->isChecked() ? CaseRule::Lower
                                                        : CaseRule::Exact;
    const SearchCondition condition = searchCondition(
        ComboBox1->currentText(), ComboBox2->currentText(), rule, Word_Search->text());
    lines.insert(where, SqlText::WhereMarker);
    lines.insert(where + 1, "WHERE " + condition.sql);
    Query.setSql(lines.join('\n').toStdString());
    Query.bind("PESQUISA", condition.value.toStdString());
    Query.open();
    // A single match is returned at once. Several matches put the cursor on the first for the user
    // to choose, and none shows a message.
    if (Query.recordCount() == 1)
        accept();
    else if (Query.recordCount() > 1)
        Query.first();
    else
        MessageDialog::information(
            this, tr("Nenhum registro encontrado para \"%1\".").arg(Word_Search->text().trimmed()));
}

// Example: column nome, Iniciado, Upper, typed " ana " gives "UPPER(CAST(<quoted nome> AS TEXT))
// LIKE :PESQUISA" with the value "ANA%". With Upper or Lower, comparison operators also compare
// text. Only Exact with a non-LIKE operator compares the column in its own type.
TF_PesquisaGlobal5::SearchCondition TF_PesquisaGlobal5::searchCondition(const QString& columnName,
                                                                        const QString& op,
                                                                        CaseRule rule,
                                                                        const QString& typed) {
    const QString column = SqlText::quoted(columnName);
    // An operator outside the list (an empty box included) searches by "Contendo".
    const QString known = Operadores.contains(op) ? op : QStringLiteral("Contendo");
    const bool like = known == "Iniciado" || known == "Finalizado" || known == "Contendo";
    QString expression = column;
    QString value = typed.trimmed();
    if (rule == CaseRule::Upper) {
        expression = "UPPER(CAST(" + column + " AS TEXT))";
        value = value.toUpper();
    } else if (rule == CaseRule::Lower) {
        expression = "LOWER(CAST(" + column + " AS TEXT))";
        value = value.toLower();
    } else if (like) {
        expression = "CAST(" + column + " AS TEXT)";
    }
    if (known == "Contendo")
        value = "%" + value + "%";
    else if (known == "Iniciado")
        value += "%";
    else if (known == "Finalizado")
        value = "%" + value;
    return {expression + " " + (like ? QStringLiteral("LIKE") : known) + " :PESQUISA", value};
}

// column is the grid's column index, mapped to a field name through the model's column list before
// the ORDER BY is rewritten.
void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    WaitCursor wait;
    const QString field = DBGrid1->gridModel()->columns().at(column).fieldName;
    Query.setSql(SqlText::withOrderBy(QString::fromStdString(Query.sql()), field).toStdString());
    Query.open();
}
