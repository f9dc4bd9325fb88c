/*
 * Modal editor for one record of a dataset that a list screen hands over: NovoRegistro appends a
 * row, AlteraRegistro edits the current row, ExcluiRegistro deletes it and ConsultaRegistro only
 * views it. Saving posts the row, applies the cached updates and runs OnCommit inside one
 * transaction, and marks the cached changes as committed only after that transaction commits.
 * Closing first commits open grid editors, then asks whether to save when the row differs from
 * what the screen filled in itself. When the update right is missing, FormActivate records the
 * enabled and read-only state of buttons, menu items and grids in SavedObjects and disables them,
 * and restauraObjetos puts that state back.
 */
#include "forms/C_DetailGrid5.h"

#include "datalayer/dataset.h"
#include "forms/U_OrvixForms.h"
#include "forms/dataaware.h"
#include "forms/datagrid.h"
#include "forms/messagedialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using orvix::data::DataSet;

namespace {
constexpr const char* Ctx = "TF_DetailGrid5";
}

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : OrvixForm(parent) {
    setObjectName("F_DetailGrid5");
    setTranslatedTitle(Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    B_Novo = addToolButton("B_Novo", Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Novo"),
                           QT_TRANSLATE_NOOP("TF_DetailGrid5", "Gravar e inserir um registro"));
    B_Grava = addToolButton("B_Grava", Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Grava"),
                            QT_TRANSLATE_NOOP("TF_DetailGrid5", "Gravar e fechar a tela"));
    B_Sair = addToolButton("B_Sair", Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Sair"),
                           QT_TRANSLATE_NOOP("TF_DetailGrid5", "Fechar a janela"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Novo1 = addMenuTwin(PopupMenu1, "Novo1", Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Novo"),
                        QKeySequence(Qt::Key_Insert), B_Novo);
    Grava1 = addMenuTwin(PopupMenu1, "Grava1", Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Grava"),
                         QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
    Sair1 = addMenuTwin(PopupMenu1, "Sair1", Ctx, QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Sair"),
                        QKeySequence(Qt::Key_Escape), B_Sair);
    setContextMenu(PopupMenu1);
    // The grid menu of descendants: its items act only on the grid that shows it.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    // addMenuItem attaches the action to the form, so removeAction detaches it again and the
    // widget-with-children context limits its key to the grid that holds PopupMenu2. Without this,
    // Insert would clash with Novo1's form-wide Insert.
    auto gridItem = [this](const char* name, const char* caption, QKeySequence key) {
        QAction* a = addMenuItem(PopupMenu2, name, Ctx, caption, key);
        removeAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    Adiciona1 = gridItem("Adiciona1", QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Adiciona"),
                         QKeySequence(Qt::Key_Insert));
    Modifica1 = gridItem("Modifica1", QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Modifica"),
                         QKeySequence(Qt::Key_Return));
    Exclui1 = gridItem("Exclui1", QT_TRANSLATE_NOOP("TF_DetailGrid5", "&Exclui"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));

    OnCommit = [](bool) {};
    OnCancel = [] {};
    // Entry 0 holds the form itself; entries 1 to 512 hold controls. FormActivate stops saving,
    // and leaves controls enabled, once all 513 slots are used.
    SavedObjects.resize(MaxSavedObjects);
    connect(B_Novo, &QToolButton::clicked, this, guardedSlot(this, [this] { B_NovoClick(); }));
    connect(B_Grava, &QToolButton::clicked, this, guardedSlot(this, [this] { B_GravaClick(); }));
    connect(B_Sair, &QToolButton::clicked, this, guardedSlot(this, [this] { B_SairClick(); }));
}

QString TF_DetailGrid5::IDS_0() {
    return QCoreApplication::translate("TF_DetailGrid5", "Deseja excluir registro?");
}

QString TF_DetailGrid5::IDS_1() {
    return QCoreApplication::translate("TF_DetailGrid5",
                                       "Dados alterados. Deseja gravar o registro?");
}

void TF_DetailGrid5::lePermissoes() {
    const Permissoes p = LePermissoes();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

// Undoes the read-only mode of an earlier AlteraRegistro before a new record is shown. Entry 0
// gives back the show-handler flag, and the other entries are cast back according to their class
// tag.
void TF_DetailGrid5::restauraObjetos() {
    if (SavedObjectsCount > 0)
        m_showHandler = SavedObjects[0].OnShow;
    for (int i = 1; i < SavedObjectsCount; ++i) {
        const TSavedObject& saved = SavedObjects[i];
        if (saved.SavedClass == "TSpeedButton")
            static_cast<QAbstractButton*>(saved.SavedObject)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == "TMenuItem")
            static_cast<QAction*>(saved.SavedObject)->setEnabled(saved.Enabled);
        else if (saved.SavedClass == "TDBGrid")
            static_cast<DataGridView*>(saved.SavedObject)->setReadOnly(saved.ReadOnly);
    }
    SavedObjectsCount = 0;
    SaveObjectsNow = false;
}

int TF_DetailGrid5::mostraModal() {
    // A dialog closed with NO_Update set skips the save prompt and leaves MainTable in edit, so
    // the pending edit is cancelled here after exec returns.
    const int result = exec();
    cancelaPendente();
    return result;
}

void TF_DetailGrid5::cancelaPendente() {
    if (MainTable && MainTable->isEditing())
        MainTable->cancel();
}

int TF_DetailGrid5::NovoRegistro(DataSet& MTable) {
    MainTable = &MTable;
    lePermissoes();
    restauraObjetos();
    Novo();
    return mostraModal();
}

int TF_DetailGrid5::AlteraRegistro(DataSet& MTable) {
    MainTable = &MTable;
    lePermissoes();
    // FormActivate clears m_showHandler in read-only mode; it is taken back from entry 0 so this
    // showing still focuses the first field.
    if (!m_showHandler && SavedObjectsCount > 0)
        m_showHandler = SavedObjects[0].OnShow;
    // FormActivate, called when the screen is shown or activated, disables the controls only when
    // this flag is set, and then clears it.
    SaveObjectsNow = NO_Update;
    Altera();
    return mostraModal();
}

void TF_DetailGrid5::ExcluiRegistro(DataSet& MTable, bool Pergunta, bool Retorno) {
    // Without the question, Retorno itself is the decision, so the default false deletes nothing.
    if (Pergunta)
        Retorno = MessageDialog::confirm(this, IDS_0());
    if (!Retorno)
        return;
    MainTable = &MTable;
    // Taken before remove, so the catch can return to the row after Cancela has undone the cached
    // removal.
    const auto deleted = MainTable->bookmark();
    try {
        // joins a transaction the screen already opened, whose owner then finishes it
        orvix::data::Transaction unit(MainTable->connection());
        MainTable->remove();
        MainTable->applyUpdates();
        OnCommit(true);
        unit.commit();
    } catch (...) {
        Cancela();
        MainTable->gotoBookmark(deleted); // back on the record the user tried to delete
        throw;
    }
    // Reached only after unit.commit(), so a failed delete leaves the cached removal to Cancela
    // instead of marking it as written.
    MainTable->commitUpdates();
}

int TF_DetailGrid5::ConsultaRegistro(DataSet& MTable) {
    MainTable = &MTable;
    // The states of the menu twins are read and later written to both the twins and their buttons,
    // so whatever they were before viewing is what they are after it.
    const bool grava = Grava1->isEnabled();
    const bool novo = Novo1->isEnabled();
    for (QToolButton* b : {B_Grava, B_Novo})
        b->setEnabled(false);
    for (QAction* a : {Grava1, Novo1})
        a->setEnabled(false);
    const int result = exec();
    B_Grava->setEnabled(grava);
    Grava1->setEnabled(grava);
    B_Novo->setEnabled(novo);
    Novo1->setEnabled(novo);
    return result;
}

void TF_DetailGrid5::Novo() {
    MainTable->append();
}

void TF_DetailGrid5::Altera() {
    MainTable->edit();
}

void TF_DetailGrid5::Cancela() {
    MainTable->cancelUpdates();
    OnCancel();
}

void TF_DetailGrid5::Grava() {
    try {
        orvix::data::Transaction unit(MainTable->connection());
        MainTable->post();
        MainTable->applyUpdates();
        OnCommit(false);
        unit.commit();
    } catch (...) {
        // The failed row returns to edit state with the user's values still in place; because the
        // exception is rethrown, B_NovoClick and B_GravaClick stop before Novo or close.
        Altera(); // the user corrects the record and tries again
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::ExecutaOnExit() {
    // Walks up from the focused widget towards the form and acts on the first data-aware editor or
    // grid it finds, so typed text that is not yet in its field is written before saving. Focus
    // outside this form does nothing.
    QWidget* active = QApplication::focusWidget();
    if (!active || !isAncestorOf(active))
        return;
    for (QWidget* w = active; w && w != this; w = w->parentWidget()) {
        if (auto* editor = dynamic_cast<DataAwareEditor*>(w)) {
            editor->link().commit();
            if (editor->link().OnExit)
                editor->link().OnExit();
            return;
        }
        if (auto* grid = qobject_cast<DataGridView*>(w)) {
            grid->commitCellEditor();
            return;
        }
    }
}

void TF_DetailGrid5::FormShow() {
    if (FirstTabField && FirstTabField->isEnabled())
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::showEvent(QShowEvent* event) {
    OrvixForm::showEvent(event);
    // Spontaneous shows, such as restoring from the taskbar, are skipped, so focus, the read-only
    // snapshot and the default-value snapshot happen only when the program shows the form.
    if (event->spontaneous())
        return;
    if (m_showHandler)
        FormShow();
    FormActivate();
    // Taken after FormShow, so any values a descendant's show handler fills in count as defaults
    // too.
    lembraNovoIntocado();
}

void TF_DetailGrid5::lembraNovoIntocado() {
    // An empty snapshot means the row always counts as changed.
    m_novoIntocado.clear();
    if (novoIntocadoSaiSemPerguntar() && MainTable && MainTable->isActive() &&
        MainTable->state() == orvix::data::DataSetState::Insert)
        m_novoIntocado = ValoresDoRegistro(*MainTable);
}

bool TF_DetailGrid5::alteradoPeloUsuario() const {
    // For example, a new row whose only values are its defaults is modified, in Insert state and
    // equal to the snapshot, so the function returns false and closing asks nothing. Typing one
    // character makes RegistroDifere true.
    if (!RegistroModificado(MainTable))
        return false;
    return m_novoIntocado.empty() || MainTable->state() != orvix::data::DataSetState::Insert ||
           RegistroDifere(*MainTable, m_novoIntocado);
}

void TF_DetailGrid5::changeEvent(QEvent* event) {
    OrvixForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TF_DetailGrid5::FormActivate() {
    if (!SaveObjectsNow)
        return;
    // Entry 0 keeps the show-handler flag, which is then cleared, so later showings skip FormShow
    // while the screen is read-only.
    SavedObjects[0] = TSavedObject{this, "TForm", false, false, m_showHandler};
    m_showHandler = false;
    SavedObjectsCount = 1;
    auto save = [this](QObject* object, const char* kind, bool enabled, bool readOnly) {
        if (SavedObjectsCount >= MaxSavedObjects)
            return false;
        SavedObjects[SavedObjectsCount++] = TSavedObject{object, kind, enabled, readOnly, false};
        return true;
    };
    for (QObject* object : findChildren<QObject*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            // B_Sair and Sair1 stay enabled so that a read-only screen can still be left.
            if (button == B_Sair || qobject_cast<QCheckBox*>(button) ||
                qobject_cast<QRadioButton*>(button))
                continue;
            if (save(button, "TSpeedButton", button->isEnabled(), false))
                button->setEnabled(false);
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            if (action == Sair1 || action->isSeparator())
                continue;
            if (save(action, "TMenuItem", action->isEnabled(), false))
                action->setEnabled(false);
        } else if (auto* grid = qobject_cast<DataGridView*>(object)) {
            // Grids keep working for scrolling but become read-only; their earlier read-only flag
            // is saved so restauraObjetos can put it back.
            if (save(grid, "TDBGrid", false, grid->isReadOnly()))
                grid->setReadOnly(true);
        }
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::B_NovoClick() {
    // When Grava throws, the steps after it are skipped, so the unsaved row stays on screen in
    // edit state.
    ExecutaOnExit();
    Grava();
    Novo();
    FormShow();
    // The new row's defaults become the untouched baseline again, just as in showEvent.
    lembraNovoIntocado();
}

void TF_DetailGrid5::B_GravaClick() {
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick() {
    close();
}

void TF_DetailGrid5::reject() {
    // QDialog turns Esc into reject, which would otherwise close the dialog without running
    // closeEvent.
    close(); // Esc goes through the save prompt too
}

// Cell editors still open and rows of in-place grids still in edit hold typed values that no
// save prompt would see: every way out (Sair, Esc, the window's X) writes them to their
// datasets first.
void TF_DetailGrid5::postaGradesNoLugar() {
    for (DataGridView* grid : findChildren<DataGridView*>()) {
        grid->commitCellEditor();
        DataSet* ds = grid->dataSet();
        // MainTable is left out here because its changes go through the save prompt below.
        if (ds && ds != MainTable && ds->isActive() && ds->isEditing())
            ds->post();
    }
}

void TF_DetailGrid5::closeEvent(QCloseEvent* event) {
    try {
        postaGradesNoLugar();
    } catch (...) {
        event->ignore(); // the refused value stays on screen to be corrected
        throw;
    }
    if (MainTable && !NO_Update && MainTable->isActive()) {
        if (MainTable->isEditing())
            ExecutaOnExit();
        // Rows already posted into the cached updates count as changes even when the current row
        // is unmodified.
        const bool pending = MainTable->cachedUpdates() && MainTable->updatesPending();
        if (pending || alteradoPeloUsuario()) {
            const auto answer =
                MessageDialog::show(this, MessageDialog::Confirmation, IDS_1(),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Yes) {
                try {
                    Grava();
                } catch (...) {
                    event->ignore();
                    throw;
                }
            } else if (answer == QMessageBox::No) {
                Cancela();
            } else {
                event->ignore();
                return;
            }
        }
    }
    event->accept();
    // QDialog::done is called instead of reject because the overridden reject would call close
    // again and re-enter this handler. exec therefore returns Rejected even after a save.
    QDialog::done(QDialog::Rejected);
}
