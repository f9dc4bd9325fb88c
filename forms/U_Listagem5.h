#pragma once

#include "forms/U_Relatorio_Default5.h"

#include <QString>

class DataGridView;
class QWidget;

// The printed listing of a list screen's grid: one column per grid column, the page turned
// to landscape when the columns do not fit a portrait page, columns that still do not fit
// left out.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    enum GridKind { PlainGrid, TableView, BandedView };
    static constexpr int LandscapeShift = 328;

    explicit TF_Listagem5(QWidget* owner = nullptr);

    void CriaRelatorio(DataGridView* grid, GridKind kind = PlainGrid);
    void setTitulo(const QString& title) { QRLabel1 = title; }
    // Shows the print preview modally.
    void Preview();

    // Fields of the columns that made it into the listing.
    QStringList campos() const;

private:
    int nextLeft(const std::vector<Printable>& band) const;
    QWidget* m_owner;
};
