#pragma once

#include "forms/errorboundary.h"

#include <QDialog>
#include <QKeySequence>
#include <vector>

class QAbstractButton;
class QAction;
class QFrame;
class QMenu;
class QToolButton;
class QVBoxLayout;

// What every screen of the module shares: the white toolbar panel across the top, toolbar
// buttons with context-menu twins and shortcuts, texts retranslated when the language
// changes, and the Enter key moving to the next control.
class OrvixForm : public QDialog {
    Q_OBJECT
public:
    explicit OrvixForm(QWidget* parent = nullptr);

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;

    // Where a screen puts its controls, below the toolbar.
    QWidget* clientArea() const { return m_client; }
    // Buttons and menu items of the screen in creation order (the read-only mode walks them).
    const std::vector<QObject*>& commandObjects() const { return m_commands; }

    // Source (Portuguese) texts are registered with their translation context, so a language
    // switch retranslates them all.
    QToolButton* addToolButton(const char* name, const char* context, const char* caption,
                               const char* hint);
    // A menu item that does nothing but click its button.
    QAction* addMenuTwin(QMenu* menu, const char* name, const char* context, const char* caption,
                         const QKeySequence& shortcut, QAbstractButton* button);
    QAction* addMenuItem(QMenu* menu, const char* name, const char* context, const char* caption,
                         const QKeySequence& shortcut);
    void setTranslatedTitle(const char* context, const char* title);

    // Enter in a multi-line text box: false keeps it there (a new line), true moves on.
    void setEnterLeavesMemo(bool leaves) { m_enterLeavesMemo = leaves; }

protected:
    // Every event handler of a screen runs inside the error boundary: an error goes to the
    // error dialog (a failed close keeps the screen open) and never into Qt.
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Esc does only what a screen's own shortcut says (QDialog would close any screen).
    void keyPressEvent(QKeyEvent* event) override;
    virtual void retranslateUi();
    // The menu shown by a right click on the screen.
    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }
    // Enter outside grids and memos: swallowed, the focus goes to the next control.
    virtual bool handleEnter(QWidget* focus);

private:
    struct Text {
        QObject* target;
        const char* context;
        const char* caption;
        const char* hint;
    };
    std::vector<Text> m_texts;
    std::vector<QObject*> m_commands;
    const char* m_titleContext = nullptr;
    const char* m_title = nullptr;
    QWidget* m_client;
    QMenu* m_contextMenu = nullptr;
    bool m_enterLeavesMemo = false;
};

// Shows the busy cursor while alive; restores it also when an error leaves the scope.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The user's permission flags for the screen being opened (1 = refused).
struct Permissoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
Permissoes LePermissoes();
