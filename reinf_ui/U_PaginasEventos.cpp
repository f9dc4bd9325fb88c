#include "U_PaginaDirf.h"
#include "U_PaginaEvento.h"
#include "U_PaginaServicosTomados.h"

#include <QtGlobal>

// Tab order of the "Apuração" page control. Each event page lives in its own files; a new
// page replaces its placeholder line here.
QList<TPaginaEvento*> CriaPaginasEventos(TF_ApuracaoReinfDetalhes& area) {
    auto indisponivel = [&area](EnumTipoEvento tipo, const char* aba, const char* titulo) {
        return new TPaginaIndisponivel(area, tipo, aba, titulo);
    };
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
        indisponivel(teR2050,
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                                       "Produção Produtor Rural PJ / Agroindustria"),
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                                       "R-2050 - Comercialização da Produção por Produtor Rural "
                                       "PJ/Agroindústria")),
        indisponivel(
            teR2055, QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Aquisição Produção Rural"),
            QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2055 - Aquisição Produção Rural")),
        indisponivel(teR2060, QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "CPRB"),
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                                       "R-2060 - Contribuição Previdenciária sobre a Receita "
                                       "Bruta - CPRB")),
        indisponivel(teR3010,
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Espetáculos Desportivos"),
                     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-3010")),
        new TPaginaDirf(area),
    };
}
