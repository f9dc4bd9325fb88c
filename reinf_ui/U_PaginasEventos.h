#pragma once

#include <QList>

class TContextoPagina;
class TPaginaEvento;

// The workspace's event pages in their tab order (one file lists them, so each page's own
// files stay apart).
QList<TPaginaEvento*> CriaPaginasEventos(TContextoPagina& area);
