/*
 * Modal print preview for a ReportDocument. A QPrintPreviewWidget requests pages through
 * paintRequested, and the report prints them into the viewer's own printer. A paging box, four
 * page buttons, a zoom list and a status line drive the viewer and mirror its state. attach or
 * Execute must run first: the report pointer starts null, and print requests do nothing until it
 * is set. Each page move ends in pageChanged, and the keys typed in the page box are handled by
 * this form's event filter rather than by the box.
 */
#include "forms/U_Preview.h"

#include "forms/NumEdit.h"
#include "forms/U_Relatorio_Default5.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr const char* Ctx = "TF_Preview";
}

TF_Preview::TF_Preview(QWidget* parent) : OrvixForm(parent) {
    setObjectName("F_Preview");
    setTranslatedTitle(Ctx, QT_TRANSLATE_NOOP("TF_Preview", "Visualização"));
    B_Sair = addToolButton("B_Sair", Ctx, QT_TRANSLATE_NOOP("TF_Preview", "&Sair"),
                           QT_TRANSLATE_NOOP("TF_Preview", "Fechar a janela"));
    B_Imprime = addToolButton("B_Imprime", Ctx, QT_TRANSLATE_NOOP("TF_Preview", "&Imprime"),
                              QT_TRANSLATE_NOOP("TF_Preview", "Imprimir o relatório"));

    auto* layout = new QVBoxLayout(clientArea());
    auto* bar = new QHBoxLayout;
    auto* paging = new QGroupBox(tr("Paginação"), clientArea());
    auto* pagingLayout = new QHBoxLayout(paging);
    auto navButton = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(paging);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    B_Primeira = navButton("B_Primeira", "|<", tr("Primeira página"));
    B_Anterior = navButton("B_Anterior", "<", tr("Página anterior"));
    NumEdit1 = new TNumEdit(paging);
    NumEdit1->setObjectName("NumEdit1");
    // Zero decimals keeps the box to whole page numbers.
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(50);
    B_Proxima = navButton("B_Proxima", ">", tr("Próxima página"));
    B_Ultima = navButton("B_Ultima", ">|", tr("Última página"));
    for (QWidget* w : {static_cast<QWidget*>(B_Primeira), static_cast<QWidget*>(B_Anterior),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(B_Proxima),
                       static_cast<QWidget*>(B_Ultima)})
        pagingLayout->addWidget(w);
    auto* zoom = new QGroupBox(tr("Zoom"), clientArea());
    auto* zoomLayout = new QHBoxLayout(zoom);
    AdrockComboBox1 = new QComboBox(zoom);
    // applyZoom picks the mode by the entry's position, so the first three translated entries must
    // keep this order. The percent entries are read from their text.
    AdrockComboBox1->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                               "10%", "25%", "50%", "75%", "100%", "150%"});
    zoomLayout->addWidget(AdrockComboBox1);
    bar->addWidget(paging);
    bar->addWidget(zoom);
    bar->addStretch(1);
    layout->addLayout(bar);
    ppViewer1 = new QPrintPreviewWidget(clientArea());
    ppViewer1->setViewMode(QPrintPreviewWidget::SinglePageView);
    ppViewer1->fitToWidth();
    layout->addWidget(ppViewer1, 1);
    L_Status = new QLabel(clientArea());
    layout->addWidget(L_Status);

    auto* menu = new QMenu(this);
    addMenuTwin(menu, "Imprime1", Ctx, QT_TRANSLATE_NOOP("TF_Preview", "Imprime"),
                QKeySequence(Qt::CTRL | Qt::Key_P), B_Imprime);
    // Ctrl+G and Ctrl+Z only move the focus; the page change or the zoom happens when the box or
    // the list is then used.
    connect(addMenuItem(menu, "IrPara1", Ctx, QT_TRANSLATE_NOOP("TF_Preview", "Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G)),
            &QAction::triggered, NumEdit1, [this] { NumEdit1->setFocus(); });
    connect(addMenuItem(menu, "Zoom1", Ctx, QT_TRANSLATE_NOOP("TF_Preview", "Zoom"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, AdrockComboBox1, [this] { AdrockComboBox1->setFocus(); });
    addMenuTwin(menu, "Sair1", Ctx, QT_TRANSLATE_NOOP("TF_Preview", "Sair"),
                QKeySequence(Qt::Key_Escape), B_Sair);
    setContextMenu(menu);

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    // Printing goes to a new high-resolution printer chosen in the print dialog, separate from the
    // viewer's printer. A cancelled dialog, or no report attached, prints nothing.
    connect(B_Imprime, &QToolButton::clicked, this, guardedSlot(this, [this] {
                QPrinter printer(QPrinter::HighResolution);
                QPrintDialog dialog(&printer, this);
                if (m_report && dialog.exec() == QDialog::Accepted)
                    m_report->print(printer);
            }));
    connect(B_Primeira, &QToolButton::clicked, this, guardedSlot(this, [this] { gotoPage(1); }));
    connect(B_Anterior, &QToolButton::clicked, this,
            guardedSlot(this, [this] { gotoPage(currentPage() - 1); }));
    connect(B_Proxima, &QToolButton::clicked, this,
            guardedSlot(this, [this] { gotoPage(currentPage() + 1); }));
    connect(B_Ultima, &QToolButton::clicked, this,
            guardedSlot(this, [this] { gotoPage(pageCount()); }));
    // After a zoom choice, the focus returns to the page box so the page keys work at once.
    connect(AdrockComboBox1, &QComboBox::textActivated, this, [this](const QString& choice) {
        applyZoom(choice);
        NumEdit1->setFocus();
    });
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this, &TF_Preview::pageChanged);
    // The viewer fills its pages by asking for a print into its own printer, and the report paints
    // every page into it.
    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this,
            guardedSlot(this, [this](QPrinter* printer) {
                if (m_report)
                    m_report->print(*printer);
            }));
    // Routes the page box's key and focus events through eventFilter below.
    NumEdit1->installEventFilter(this);
    resize(900, 700);
}

void TF_Preview::attach(ReportDocument& report) {
    m_report = &report;
    Executed = false;
    // Resetting the list to its first entry matches the fit-to-width mode set in the constructor.
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->updatePreview();
    Executed = true; // the preview widget produces every page up front
    // Syncs the page box and the status line with the newly built pages.
    pageChanged();
}

void TF_Preview::Execute(ReportDocument& report) {
    attach(report);
    setWindowState(windowState() | Qt::WindowMaximized); // shown by exec(), so it is modal
    exec();
}

int TF_Preview::currentPage() const {
    return ppViewer1->currentPage();
}

int TF_Preview::pageCount() const {
    return ppViewer1->pageCount();
}

void TF_Preview::gotoPage(int page) {
    // Out-of-range requests are pulled into range. A request for 0 becomes 1, 9 in a 5-page report
    // becomes 5, and with no pages the target is 1.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    if (page == currentPage()) { // the viewer does not scroll to the page it is on
        // Hopping to a neighbouring page and back makes the viewer scroll to the top of the
        // requested page. On page 1 of 3 it visits 2 then 1, and on page 3 it visits 2 then 3. A
        // single page has no neighbour, so its scroll bar is reset instead.
        if (pageCount() > 1)
            ppViewer1->setCurrentPage(page == 1 ? 2 : page - 1);
        else if (QScrollBar* bar = pageScrollBar())
            bar->setValue(bar->minimum());
    }
    ppViewer1->setCurrentPage(page);
    pageChanged();
}

void TF_Preview::pageChanged() {
    NumEdit1->setValue(currentPage());
    L_Status->setText(tr("Página %1 de %2").arg(currentPage()).arg(pageCount()));
}

// The choice is matched back to its list position: 0 fits the width, 1 fits the whole page and 2
// is 100%. Other entries drop the percent sign and are divided by 100, so "75%" gives 0.75. Text
// that does not end in % changes nothing.
void TF_Preview::applyZoom(const QString& choice) {
    const int index = AdrockComboBox1->findText(choice);
    if (index == 0)
        ppViewer1->fitToWidth();
    else if (index == 1)
        ppViewer1->fitInView();
    else if (index == 2)
        ppViewer1->setZoomFactor(1.0);
    else if (choice.endsWith('%'))
        ppViewer1->setZoomFactor(QStringView(choice).chopped(1).toDouble() / 100.0);
}

QScrollBar* TF_Preview::pageScrollBar() const {
    // The viewer's scrolling view is found among its children; without one, pageKey ignores every
    // key.
    auto* view = ppViewer1->findChild<QGraphicsView*>();
    return view ? view->verticalScrollBar() : nullptr;
}

void TF_Preview::pageKey(int key, bool control) {
    QScrollBar* bar = pageScrollBar();
    if (!bar)
        return;
    const int step = bar->singleStep();
    // A page key scrolls ten arrow steps, for example 200 units when the single step is 20.
    const int pageStep = 10 * step;
    switch (key) {
    case Qt::Key_PageUp:
        // At the top, PageUp does nothing, not even the status refresh.
        if (bar->value() <= bar->minimum())
            return;
        bar->setValue(bar->value() - pageStep);
        break;
    case Qt::Key_PageDown:
        if (bar->value() >= bar->maximum())
            gotoPage(currentPage()); // the bottom of the last page: back to its top
        else
            bar->setValue(bar->value() + pageStep);
        break;
    case Qt::Key_Home:
        gotoPage(control ? 1 : currentPage());
        break;
    case Qt::Key_End:
        // Ctrl+End, or End on the last page, goes to the bottom of the last page. Otherwise it
        // jumps to the top of the next page and scrolls back one viewport, which brings the end of
        // the current page into view.
        if (control || currentPage() >= pageCount()) {
            gotoPage(pageCount());
            bar->setValue(bar->maximum());
        } else {
            gotoPage(currentPage() + 1);
            bar->setValue(bar->value() - bar->pageStep());
        }
        break;
    case Qt::Key_Up:
        bar->setValue(bar->value() - step);
        break;
    case Qt::Key_Down:
        bar->setValue(bar->value() + step);
        break;
    // Other keys return before pageChanged, leaving the box and the status line as they were.
    default:
        return;
    }
    // Scrolling may have carried the viewer onto another page, so the box and the status line are
    // refreshed.
    pageChanged();
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The box value is truncated to an int and clamped by gotoPage, so 0 goes to page 1.
            gotoPage(int(NumEdit1->Value().toDouble()));
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
            pageKey(key->key(), key->modifiers() & Qt::ControlModifier);
            // These keys are consumed here, so the box never treats them as typing.
            return true;
        default:
            break;
        }
    }
    // Leaving the box also jumps to the page it holds. The event is passed on rather than
    // consumed.
    if (watched == NumEdit1 && event->type() == QEvent::FocusOut)
        gotoPage(int(NumEdit1->Value().toDouble()));
    return OrvixForm::eventFilter(watched, event);
}
