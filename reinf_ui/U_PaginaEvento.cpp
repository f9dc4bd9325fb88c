/*
 * Builds the frame shared by the event pages: a title bar holding a bold title label and the
 * page's buttons, over a body layout that subclasses fill. Buttons flagged as writing are
 * collected, and the default aplicarEdicao enables them only in "AB". TPaginaIndisponivel fills
 * the frame with a disabled Apurar and a centred red notice, with texts translated in context
 * TF_ApuracaoReinfDetalhes.
 */
#include "reinf_ui/U_PaginaEvento.h"

#include "reinf_ui/U_ContextoPagina.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPaginaEvento::TPaginaEvento(TContextoPagina& area, EnumTipoEvento tipo)
    : m_area(area), m_tipo(tipo) {
    auto* layout = new QVBoxLayout(this);
    barraTitulo = new QWidget(this);
    barraTitulo->setObjectName(QStringLiteral("barraTitulo"));
    auto* barra = new QHBoxLayout(barraTitulo);
    barra->setContentsMargins(4, 2, 4, 2);
    lblTitulo = new QLabel(barraTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    // The stretch lets the title take the spare width, so buttons added later line up at the right
    // end of the bar.
    barra->addWidget(lblTitulo, 1);
    layout->addWidget(barraTitulo);
    corpo = new QVBoxLayout;
    // The body takes all the height below the title bar.
    layout->addLayout(corpo, 1);
}

QPushButton* TPaginaEvento::adicionaBotao(const char* nome, bool escrita) {
    auto* botao = new QPushButton(barraTitulo);
    botao->setObjectName(QString::fromLatin1(nome));
    // layout() is the QHBoxLayout built in the constructor, so buttons appear after the title in
    // the order they are added.
    barraTitulo->layout()->addWidget(botao);
    if (escrita)
        botoesEscrita.append(botao);
    return botao;
}

void TPaginaEvento::aplicarEdicao(const QString& situacao) {
    // "AB" enables every writing button; any other situation, such as "FE", disables them all.
    for (QPushButton* botao : botoesEscrita)
        botao->setEnabled(situacao == QLatin1String("AB"));
}

void TPaginaEvento::exibirErros() {
    m_area.abreRetornos(m_tipo);
}

TPaginaIndisponivel::TPaginaIndisponivel(TContextoPagina& area, EnumTipoEvento tipo,
                                         const char* aba, const char* tituloEvento)
    : TPaginaEvento(area, tipo), m_aba(aba), m_tituloEvento(tituloEvento) {
    btnApurar = adicionaBotao("btnApurar", false);
    // The button stays disabled and no click is connected to it.
    btnApurar->setEnabled(false);
    lblIndisponivel = new QLabel(this);
    lblIndisponivel->setObjectName(QStringLiteral("lblIndisponivel"));
    lblIndisponivel->setStyleSheet(QStringLiteral("color: red;"));
    lblIndisponivel->setAlignment(Qt::AlignCenter);
    corpo->addWidget(lblIndisponivel, 1);
    // Texts are set once here and again on each retranslation; m_aba and m_tituloEvento are stored
    // as pointers, so they must stay valid for the page's life.
    retranslateUi();
}

QString TPaginaIndisponivel::titulo() const {
    return QCoreApplication::translate("TF_ApuracaoReinfDetalhes", m_aba);
}

void TPaginaIndisponivel::retranslateUi() {
    lblTitulo->setText(QCoreApplication::translate("TF_ApuracaoReinfDetalhes", m_tituloEvento));
    btnApurar->setText(QCoreApplication::translate("TF_ApuracaoReinfDetalhes", "Apurar"));
    lblIndisponivel->setText(
        QCoreApplication::translate("TF_ApuracaoReinfDetalhes", "Indisponível no momento"));
}
