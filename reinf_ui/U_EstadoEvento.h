#pragma once

#include "forms/datasetmodel.h"

#include <QColor>
#include <QtGlobal>
#include <vector>

// The Receita's situation of an event as the grids show it: a word and a colour, never the
// stored code.
inline std::vector<CodeText> estadosEvento() {
    return {{"A", "EstadoEvento", QT_TRANSLATE_NOOP("EstadoEvento", "Aceito"),
             QColor(0xd4, 0xed, 0xd4)},
            {"P", "EstadoEvento", QT_TRANSLATE_NOOP("EstadoEvento", "Em processamento"),
             QColor(0xff, 0xf1, 0xc2)},
            {"NE", "EstadoEvento", QT_TRANSLATE_NOOP("EstadoEvento", "Não enviado"), QColor()},
            {"ER", "EstadoEvento", QT_TRANSLATE_NOOP("EstadoEvento", "Com erro"),
             QColor(0xf8, 0xd0, 0xd0)}};
}
