/*
 * Builds the assessment workspace's event pages in tab order. Types with their own page get that
 * page, and every other type gets a TPaginaIndisponivel placeholder carrying its tab caption and
 * event code. Every page receives the same TContextoPagina, and the caller receives the pages as
 * raw pointers in the returned list.
 */
#include "reinf_ui/U_PaginasEventos.h"

#include "reinf_ui/U_PaginaDirf.h"
#include "reinf_ui/U_PaginaEvento.h"
#include "reinf_ui/U_PaginaR2050.h"
#include "reinf_ui/U_PaginaR2055.h"
#include "reinf_ui/U_PaginaR2060.h"
#include "reinf_ui/U_PaginaServicosTomados.h"

#include <QtGlobal>

// Tab order of the "Apuração" page control. Each event page lives in its own files; a new
// page replaces its placeholder line here.
QList<TPaginaEvento*> CriaPaginasEventos(TContextoPagina& area) {
    // The lambda captures area by reference but only runs inside this function, so it never
    // outlives the argument. The caption and code strings reach the placeholder untranslated:
    // QT_TRANSLATE_NOOP only marks them for the TF_ApuracaoReinfDetalhes context.
    auto indisponivel = [&area](EnumTipoEvento tipo, const char* aba, const char* titulo) {
        return new TPaginaIndisponivel(area, tipo, aba, titulo);
    };
    // The order of this list is the tab order: R-2010 first, then R-2020 through R-2060, then
    // R-3010, with the Dirf page last.
    return {
        new TPaginaServicosTomados(area),
        indisponivel(teR2020, QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Serviços Prestados"),
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2020")),
        indisponivel(
            teR2030,
            QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Recebido Associação Desportiva"),
            QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2030")),
        indisponivel(
            teR2040,
            QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Repassado Associação Desportiva"),
            QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2040")),
        new TPaginaR2050(area),
        new TPaginaR2055(area),
        new TPaginaR2060(area),
        indisponivel(teR3010,
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Espetáculos Desportivos"),
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-3010")),
        new TPaginaDirf(area),
    };
}
