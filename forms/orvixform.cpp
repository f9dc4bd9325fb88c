/*
 * Builds the common frame of a screen: a white toolbar panel 37 pixels high (a 5-pixel strip, a
 * 26-pixel button row and a sunken rule), then a client area that takes the remaining height.
 * Every button and action registered through the add methods is kept with its untranslated texts.
 * Each registration ends with retranslateUi, which reads all those texts again through
 * QCoreApplication::translate, and a LanguageChange event runs it too. Enter is handled by an
 * event filter installed on the child widgets when the screen is shown; it passes Enter from the
 * focused widget to handleEnter. The file also holds the override-cursor guard and the query that
 * reads the permission flags.
 */
#include "forms/orvixform.h"

#include "datalayer/query.h"
#include "forms/dataaware.h"
#include "forms/datagrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

OrvixForm::OrvixForm(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName("Panel_ToolBar");
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    auto* toolLayout = new QVBoxLayout(Panel_ToolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(5);
    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(26);
    auto* buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // The stretch stays last: addToolButton inserts each button just before it, so buttons line up
    // from the left in creation order.
    buttons->addStretch(1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    toolLayout->addWidget(Panel_TopToolBar);
    toolLayout->addWidget(ToolBar1);
    toolLayout->addWidget(Bevel_Panel);
    layout->addWidget(Panel_ToolBar);

    m_client = new QWidget(this);
    m_client->setObjectName("ClientArea");
    // Stretch factor 1 gives all extra height to the client area, while the toolbar keeps its
    // fixed 37 pixels.
    layout->addWidget(m_client, 1);
}

bool OrvixForm::event(QEvent* event) {
    // An exception from any handler stops here instead of unwinding through Qt's event loop.
    try {
        return QDialog::event(event);
    } catch (...) {
        // A close whose handler threw is ignored, so the screen stays open. Returning true then
        // marks the event as handled.
        if (event->type() == QEvent::Close)
            event->ignore();
        ErrorBoundary::reportCurrent(this);
        return true;
    }
}

QToolButton* OrvixForm::addToolButton(const char* name, const char* context, const char* caption,
                                      const char* hint) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(65, 26);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QToolButton { color: navy; font-weight: bold; }");
    auto* layout = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // count() - 1 is the position of the trailing stretch. With three buttons the count is 4, and
    // the new button goes to index 3, ahead of the stretch.
    layout->insertWidget(layout->count() - 1, button);
    // Only the char pointers are stored, and every retranslation reads them again, so they must
    // stay valid for the form's life, as string literals do.
    m_texts.push_back({button, context, caption, hint});
    m_commands.push_back(button);
    retranslateUi();
    return button;
}

QAction* OrvixForm::addMenuItem(QMenu* menu, const char* name, const char* context,
                                const char* caption, const QKeySequence& shortcut) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // With WindowShortcut on an action added to the form itself, the shortcut fires anywhere in
    // this window.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action); // shortcuts work without opening the menu
    menu->addAction(action);
    m_texts.push_back({action, context, caption, nullptr});
    m_commands.push_back(action);
    retranslateUi();
    return action;
}

QAction* OrvixForm::addMenuTwin(QMenu* menu, const char* name, const char* context,
                                const char* caption, const QKeySequence& shortcut,
                                QAbstractButton* button) {
    QAction* action = addMenuItem(menu, name, context, caption, shortcut);
    // The menu item clicks the button instead of calling its handler, so a disabled button also
    // makes its menu twin do nothing.
    connect(action, &QAction::triggered, button, &QAbstractButton::click);
    return action;
}

void OrvixForm::setTranslatedTitle(const char* context, const char* title) {
    m_titleContext = context;
    m_title = title;
    retranslateUi();
}

void OrvixForm::retranslateUi() {
    for (const Text& t : m_texts) {
        const QString caption = QCoreApplication::translate(t.context, t.caption);
        // Buttons also get their hint as a tooltip. Actions get only the caption, since
        // addMenuItem registers them with no hint.
        if (auto* button = qobject_cast<QAbstractButton*>(t.target)) {
            button->setText(caption);
            if (t.hint)
                button->setToolTip(QCoreApplication::translate(t.context, t.hint));
        } else if (auto* action = qobject_cast<QAction*>(t.target)) {
            action->setText(caption);
        }
    }
    // Without setTranslatedTitle, the window title is left as it was set elsewhere.
    if (m_title)
        setWindowTitle(QCoreApplication::translate(m_titleContext, m_title));
}

void OrvixForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void OrvixForm::showEvent(QShowEvent* event) {
    // Filters are installed at each show, so widgets a screen creates after its constructor are
    // covered too. A widget created after the screen is shown gets no filter until the next show.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    QDialog::showEvent(event);
}

void OrvixForm::contextMenuEvent(QContextMenuEvent* event) {
    // With no context menu set, a right click does nothing.
    if (m_contextMenu)
        m_contextMenu->exec(event->globalPos());
}

void OrvixForm::keyPressEvent(QKeyEvent* event) {
    // Esc with modifiers still reaches QDialog; only plain Esc is swallowed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OrvixForm::handleEnter(QWidget* focus) {
    // In a grid, Enter moves to the next column. While a cell editor is open it returns false, so
    // the editor gets the key.
    if (auto* grid = qobject_cast<DataGridView*>(focus)) {
        if (grid->isEditingCell())
            return false;
        grid->nextColumn();
        return true;
    }
    // In a memo, false lets the key insert a new line unless setEnterLeavesMemo(true) was called.
    if ((qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) &&
        !m_enterLeavesMemo)
        return false;
    focusNextChild();
    return true;
}

bool OrvixForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The same key press also reaches the filtered parents of the focused widget. Acting only
        // where watched is the focus widget handles each Enter once.
        if (enter && key->modifiers() == Qt::NoModifier && watched == QApplication::focusWidget())
            return handleEnter(static_cast<QWidget*>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

WaitCursor::WaitCursor() {
    // Qt keeps override cursors on a stack, so nested WaitCursors each restore only their own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

Permissoes LePermissoes() {
    // COALESCE turns a missing flag into 0, which means allowed. Only a value of exactly 1 counts
    // as refused.
    orvix::data::Query query("data_base",
                             "SELECT COALESCE(pkg_orvix.get_no_insert(), 0) no_insert, "
                             "COALESCE(pkg_orvix.get_no_update(), 0) no_update, "
                             "COALESCE(pkg_orvix.get_no_delete(), 0) no_delete");
    query.open();
    return {query.field("no_insert").asInteger() == 1, query.field("no_update").asInteger() == 1,
            query.field("no_delete").asInteger() == 1};
}
