#pragma once

#include <QString>

// A field of a query or dataset as the screens show it (null reads as empty).
template <class Registro> QString texto(Registro& registro, const char* campo) {
    return QString::fromStdString(registro.field(campo).asString());
}
