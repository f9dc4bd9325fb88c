#pragma once

#include "forms/orvixform.h"

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QScrollBar;
class QToolButton;
class ReportDocument;
class TNumEdit;

// Print preview: page navigation, zoom list, printing through the print dialog.
class TF_Preview : public OrvixForm {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    QToolButton *B_Sair, *B_Imprime, *B_Primeira, *B_Anterior, *B_Proxima, *B_Ultima;
    TNumEdit* NumEdit1;
    QComboBox* AdrockComboBox1;
    QPrintPreviewWidget* ppViewer1;
    QLabel* L_Status;
    bool Executed = false;

    // Attaches the report and shows the dialog modally.
    void Execute(ReportDocument& report);
    // Without showing (tests): attaches the report.
    void attach(ReportDocument& report);
    void gotoPage(int page);
    int currentPage() const;
    int pageCount() const;
    void applyZoom(const QString& choice);
    // The page box's keys: scrolling by steps, and page changes at the page edges.
    void pageKey(int key, bool control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pageChanged();
    QScrollBar* pageScrollBar() const;
    ReportDocument* m_report = nullptr;
};
