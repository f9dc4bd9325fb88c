/*
 * Base of list screens built around MainTable, a dataset with cached updates and an observer that
 * keeps the toolbar and its menu twins in line with the permission flags and whether the dataset
 * has rows. FormShow opens the filter criteria, reads the permissions and opens MainTable each
 * time the program shows the form. The filter button copies the kept criteria into a filter dialog
 * and takes them back only when the dialog ends with OK. Printing hands the first grid registered
 * among Grid, cxGridTV and cxGridBandTV to a listing preview, and title clicks rebuild the ORDER
 * BY and reopen the dataset.
 */
#include "forms/C_EntryGrid5.h"

#include "forms/C_FiltroGlobal2.h"
#include "forms/U_Listagem5.h"
#include "forms/sqltext.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

using orvix::data::DataSet;
using orvix::data::DataSetChange;

// WHERE 1 = 0 returns no rows, so opening the set only yields five typed columns, and the criteria
// exist only as cached rows appended to it.
const char* const CriterioFiltroSql =
    "SELECT CAST(NULL AS VARCHAR(2)) conector, CAST(NULL AS VARCHAR(30)) campo,\n"
    "       CAST(NULL AS VARCHAR(15)) operador, CAST(NULL AS VARCHAR(40)) valor1,\n"
    "       CAST(NULL AS VARCHAR(40)) valor2\n"
    " WHERE 1 = 0";

namespace {
constexpr const char* Ctx = "TF_EntryGrid5";
}

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : OrvixForm(parent) {
    setObjectName("F_EntryGrid5");
    setTranslatedTitle(Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "EntryGrid5"));
    setEnterLeavesMemo(true);
    B_Novo = addToolButton("B_Novo", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Novo"),
                           QT_TRANSLATE_NOOP("TF_EntryGrid5", "Cria um novo registro"));
    B_Altera = addToolButton("B_Altera", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Altera"),
                             QT_TRANSLATE_NOOP("TF_EntryGrid5", "Altera o registro corrente"));
    B_Exclui = addToolButton("B_Exclui", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Exclui"),
                             QT_TRANSLATE_NOOP("TF_EntryGrid5", "Exclui o registro corrente"));
    B_Localiza = addToolButton("B_Localiza", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Localiza"),
                               QT_TRANSLATE_NOOP("TF_EntryGrid5", "Localiza um registro"));
    B_Pesquisa_Principal = addToolButton("B_Pesquisa_Principal", Ctx,
                                         QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Pesquisa"), nullptr);
    B_Pesquisa_Principal->hide();
    B_Filtro = addToolButton("B_Filtro", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Filtro"),
                             QT_TRANSLATE_NOOP("TF_EntryGrid5", "Filtra os dados"));
    B_Print = addToolButton("B_Print", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Imprime"),
                            QT_TRANSLATE_NOOP("TF_EntryGrid5", "Imprime relatório de conferência"));
    B_Sair = addToolButton("B_Sair", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Sair"),
                           QT_TRANSLATE_NOOP("TF_EntryGrid5", "Fechar a janela"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Novo1 = addMenuTwin(PopupMenu1, "Novo1", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Novo"),
                        QKeySequence(Qt::Key_Insert), B_Novo);
    Altera1 = addMenuTwin(PopupMenu1, "Altera1", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Altera"),
                          QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = addMenuTwin(PopupMenu1, "Exclui1", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    Filtro1 = addMenuTwin(PopupMenu1, "Filtro1", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Filtro"),
                          QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 =
        addMenuTwin(PopupMenu1, "Imprime1", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Imprime"),
                    QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    Sair1 = addMenuTwin(PopupMenu1, "Sair1", Ctx, QT_TRANSLATE_NOOP("TF_EntryGrid5", "&Sair"),
                        QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
    setContextMenu(PopupMenu1);

    connect(B_Novo, &QToolButton::clicked, this, guardedSlot(this, [this] { B_NovoClick(); }));
    connect(B_Altera, &QToolButton::clicked, this, guardedSlot(this, [this] { B_AlteraClick(); }));
    connect(B_Exclui, &QToolButton::clicked, this, guardedSlot(this, [this] { B_ExcluiClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this,
            guardedSlot(this, [this] { B_LocalizaClick(); }));
    connect(B_Filtro, &QToolButton::clicked, this, guardedSlot(this, [this] { B_FiltroClick(); }));
    connect(B_Print, &QToolButton::clicked, this, guardedSlot(this, [this] { B_PrintClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guardedSlot(this, [this] { B_SairClick(); }));

    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    // The buttons depend only on whether the set is open and has rows, so field-value changes do
    // not trigger a refresh, and neither does the destruction notice.
    m_mainObserver = MainTable.addObserver([this](const DataSetChange& change) {
        if (change.kind != DataSetChange::FieldChanged && change.kind != DataSetChange::Destroyed)
            Ativa_Desativa_Botoes();
    });
    Q_Criterio_Filtro2.setSql(CriterioFiltroSql);
    Q_Criterio_Filtro2.setCachedUpdates(true);
    Upd_Criterio =
        orvix::data::UpdateSql("/* em memória */", "/* em memória */", "/* em memória */");
    Q_Criterio_Filtro2.setUpdateObject(&Upd_Criterio);
    Ativa_Desativa_Botoes();
}

TF_EntryGrid5::~TF_EntryGrid5() {
    // The observer is removed first, so the notices sent by close do not refresh buttons on a form
    // that is being destroyed. Errors thrown by close are swallowed because a destructor must not
    // throw.
    MainTable.removeObserver(m_mainObserver);
    try {
        MainTable.close();
    } catch (...) {
        // a hook failing while the screen goes away has nobody left to tell
    }
}

QString TF_EntryGrid5::IDS_0() {
    return QCoreApplication::translate("TF_EntryGrid5", "Listagem ");
}

void TF_EntryGrid5::showEvent(QShowEvent* event) {
    OrvixForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_EntryGrid5::FormShow() {
    Q_Criterio_Filtro2.open();
    QApplication::processEvents(); // the screen paints before the queries run
    // The permissions are read before MainTable opens, because opening notifies the observer, and
    // the refresh it triggers already needs the new flags.
    const Permissoes p = LePermissoes();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
    MainTable.open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::closeEvent(QCloseEvent* event) {
    // The criteria set is reopened by FormShow at the next showing.
    Q_Criterio_Filtro2.close();
    OrvixForm::closeEvent(event);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    // Novo depends only on the insert right; the other buttons also need a current row. For
    // example, with rows present and NO_Delete set, Altera and Imprime are enabled and Exclui is
    // not.
    B_Novo->setEnabled(!NO_Insert);
    const bool hasRow = MainTable.isActive() && !MainTable.isEmpty();
    // A button that a descendant hid keeps its last state, and the menu twin copies that state
    // below.
    if (!B_Altera->isHidden())
        B_Altera->setEnabled(hasRow);
    if (!B_Print->isHidden())
        B_Print->setEnabled(hasRow);
    if (!B_Exclui->isHidden())
        B_Exclui->setEnabled(hasRow && !NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_LocalizaClick() {
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

void TF_EntryGrid5::B_SairClick() {
    close();
}

void CopiaCriterios(DataSet& from, DataSet& to) {
    // Closing and reopening resets `to` before the copy; when `from` is closed, `to` stays open
    // and empty.
    to.close();
    to.open();
    if (!from.isActive())
        return;
    for (from.first(); !from.eof(); from.next()) {
        to.append();
        // Columns are matched by position up to the smaller count, so a 5-column source copies
        // into a 4-column target only its first 4 columns.
        for (int i = 0; i < from.fieldCount() && i < to.fieldCount(); ++i)
            to.field(i).setValue(from.field(i).value());
        to.post();
    }
}

void TF_EntryGrid5::B_FiltroClick() {
    TF_FiltroGlobal2 dialog(this);
    F_FiltroGlobal2 = &dialog;
    // F_FiltroGlobal2 points at the dialog on the stack only while this method runs; the guard
    // resets it to null on every exit, including an exception.
    struct Forget {
        TF_FiltroGlobal2*& field;
        ~Forget() { field = nullptr; }
    } forget{F_FiltroGlobal2};
    CopiaCriterios(Q_Criterio_Filtro2, dialog.Q_Criterio);
    dialog.Filtro(MainTable);
    // A dialog that is cancelled leaves the previous criteria as they were.
    if (dialog.OK)
        CopiaCriterios(dialog.Q_Criterio, Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick() {
    if (!Grid && !cxGridTV && !cxGridBandTV)
        return;
    TF_Listagem5 listagem(this);
    // Only one grid is printed, chosen in this order: Grid, then cxGridTV, then cxGridBandTV.
    if (Grid)
        listagem.CriaRelatorio(Grid);
    else if (cxGridTV)
        listagem.CriaRelatorio(cxGridTV->view(), TF_Listagem5::TableView);
    else
        listagem.CriaRelatorio(cxGridBandTV->view(), TF_Listagem5::BandedView);
    listagem.setTitulo(IDS_0() + windowTitle());
    listagem.Preview();
}

void TF_EntryGrid5::CliqueTitulo(DataGridView* grid, int column) {
    WaitCursor wait;
    DataSet* ds = grid->dataSet();
    const QString field = grid->gridModel()->columns().at(column).fieldName;
    // The statement's ORDER BY is rebuilt from the clicked column's field, and the dataset is
    // reopened with it.
    ds->setSql(SqlText::withOrderBy(QString::fromStdString(ds->sql()), field).toStdString());
    ds->open();
}

void TF_EntryGrid5::CliqueTituloCxGrid(DataGrid* grid, int column) {
    WaitCursor wait;
    QHeaderView* header = grid->view()->horizontalHeader();
    // True only when the indicator already shows ascending on this same column. For example, the
    // first click on column 2 sorts ASC, the second sorts DESC, and the third, which finds a
    // descending indicator, sorts ASC again.
    const bool ascending = header->isSortIndicatorShown() &&
                           header->sortIndicatorSection() == column &&
                           header->sortIndicatorOrder() == Qt::AscendingOrder;
    DataSet* ds = grid->view()->dataSet();
    const QString field = grid->gridModel()->columns().at(column).fieldName;
    ds->setSql(
        SqlText::withOrderBy(QString::fromStdString(ds->sql()), field, ascending ? "DESC" : "ASC")
            .toStdString());
    ds->open();
    // The indicator is set after the reopen, so an exception thrown by open leaves it showing the
    // old order.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
