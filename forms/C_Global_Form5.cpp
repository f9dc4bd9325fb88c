/*
 * Base screen classes. TF_Global_Form5 gives the form a placeholder title and puts a 1-pixel
 * separator at the start of the toolbar. TF_Single_Form5 adds a Sair button and a context-menu
 * action bound to Escape that works as that button's twin. A click on Sair calls the virtual
 * B_SairClick, which closes the form unless a subclass overrides it.
 */
#include "forms/C_Global_Form5.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : OrvixForm(parent) {
    setObjectName("F_Global_Form5");
    setTranslatedTitle("TF_Global_Form5",
                       QT_TRANSLATE_NOOP("TF_Global_Form5", "<Inserir um Título>"));
    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName("Panel_Separator_1");
    Panel_Separator_1->setFixedWidth(1);
    // Relies on the toolbar's layout being a QHBoxLayout. Index 0 places the separator before
    // every widget already in the toolbar.
    static_cast<QHBoxLayout*>(ToolBar1->layout())->insertWidget(0, Panel_Separator_1);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setSizeGripEnabled(true);
    B_Sair =
        addToolButton("B_Sair", "TF_Single_Form5", QT_TRANSLATE_NOOP("TF_Single_Form5", "&Sair"),
                      QT_TRANSLATE_NOOP("TF_Single_Form5", "Fechar a tela"));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    Sair1 = addMenuTwin(PopupMenu3, "Sair1", "TF_Single_Form5",
                        QT_TRANSLATE_NOOP("TF_Single_Form5", "&Sair"), QKeySequence(Qt::Key_Escape),
                        B_Sair);
    setContextMenu(PopupMenu3);
    // The lambda calls B_SairClick through the virtual call, so a subclass override runs instead
    // of the plain close.
    connect(B_Sair, &QToolButton::clicked, this, guardedSlot(this, [this] { B_SairClick(); }));
}

void TF_Single_Form5::B_SairClick() {
    close();
}
