#pragma once

#include "forms/orvixform.h"

class QMenu;
class QToolButton;

// Root form: the toolbar panel only, with an empty 1-pixel separator panel.
class TF_Global_Form5 : public OrvixForm {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    QWidget* Panel_Separator_1;
};

// A single screen: the Sair button and its Esc twin; Enter in a memo stays there.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

protected:
    virtual void B_SairClick();
};
