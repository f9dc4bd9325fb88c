#pragma once

// The fourteen event builders, one per event type, all of the TEventoReinf shape.

#include "reinf/U_EventoBase.h"

#include <exception>

// ---- Table events (U_Evento1000.cpp) ------------------------------------------------------

class TEvento1000 : public TEventoReinf {
public:
    explicit TEvento1000(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR1000, {"pkg_reinf_apuracao.gerareventor1000"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

class TEvento1070 : public TEventoReinf {
public:
    explicit TEvento1070(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR1070, {"pkg_reinf_apuracao.apurarprocessosjudiciais"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

// ---- Services taken (U_Evento2010.cpp) ----------------------------------------------------

// Its exclusion procedure takes the whole assessment's R-2010 events.
class TEvento2010 : public TEventoReinf {
public:
    explicit TEvento2010(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR2010,
                       {"pkg_reinf_apuracao.apurarservicostomados",
                        "pkg_reinf_apuracao.gerareventoexclusaor2010", false}) {}
    bool EventoAutorizado() const;
    bool carregaEmBloco() const override { return true; }
    std::vector<efdreinf::Event> carregarBloco(const std::vector<IdReinf>& ids) override;

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

// ---- Rural production and CPRB (U_Evento2050.cpp) -----------------------------------------

class TEvento2050 : public TEventoReinf {
public:
    explicit TEvento2050(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR2050,
                       {"pkg_reinf_apuracao.gerareventor2050",
                        "pkg_reinf_apuracao.gerareventoexclusaor2050"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

class TEvento2055 : public TEventoReinf {
public:
    explicit TEvento2055(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR2055,
                       {"pkg_reinf_apuracao.apurarproducaorural",
                        "pkg_reinf_apuracao.gerareventoexclusaor2055"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

class TEvento2060 : public TEventoReinf {
public:
    explicit TEvento2060(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR2060,
                       {"pkg_reinf_apuracao.gerareventor2060",
                        "pkg_reinf_apuracao.gerareventoexclusaor2060"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

// ---- Withholding on payments (U_Evento4010.cpp) -------------------------------------------

class TEvento4010 : public TEventoReinf {
public:
    explicit TEvento4010(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR4010,
                       {"pkg_reinf_apuracao.apurarcreditopessoafisica",
                        "pkg_reinf_apuracao.gerareventoexclusaor4010"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

class TEvento4020 : public TEventoReinf {
public:
    explicit TEvento4020(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR4020,
                       {"pkg_reinf_apuracao.apurarcreditopessoajuridica",
                        "pkg_reinf_apuracao.gerareventoexclusaor4020"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

// ---- Non-identified beneficiaries and receipts (U_Evento4040.cpp) --------------------------

class TEvento4040 : public TEventoReinf {
public:
    explicit TEvento4040(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR4040,
                       {"pkg_reinf_apuracao.gerareventor4040",
                        "pkg_reinf_apuracao.gerareventoexclusaor4040"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

class TEvento4080 : public TEventoReinf {
public:
    explicit TEvento4080(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR4080,
                       {"pkg_reinf_apuracao.gerareventor4080",
                        "pkg_reinf_apuracao.gerareventoexclusaor4080"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

// ---- Closing, reopening and exclusion (U_EventoFechamento.cpp) ----------------------------

// R-2099 and R-4099: the first eligible row only, once every earlier event of the series is
// accepted; they keep the outcome of their last send or consultation.
class TEventoFechamento : public TEventoReinf {
public:
    using TEventoReinf::TEventoReinf;
    bool enviar() override;
    // The consultation's code, when 0 or more, becomes Status.
    void consultar(IdReinf idEvento, const std::string& numeroProtocolo);
    const std::string& NumeroProtocolo() const { return m_numeroProtocolo; }
    const orvix::DateTime& DataTransmissao() const { return m_dataTransmissao; }

protected:
    bool somentePrimeiro() const override { return true; }
    void aposEnvio(const orvix::data::Query& pendente, int resultado) override;

    std::string m_numeroProtocolo;
    orvix::DateTime m_dataTransmissao;
};

class TEvento2099 : public TEventoFechamento {
public:
    explicit TEvento2099(IdReinf idApuracao)
        : TEventoFechamento(idApuracao, teR2099, {"pkg_reinf_apuracao.gerareventor2099"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
};

class TEvento4099 : public TEventoFechamento {
public:
    explicit TEvento4099(IdReinf idApuracao)
        : TEventoFechamento(idApuracao, teR4099, {"pkg_reinf_apuracao.gerareventor4099"}) {}
    // pFechamento 0 closes (fechRet 0), anything else reopens (fechRet 1).
    bool enviar(int pFechamento);
    // Batch mode sends closings only.
    void enviarEmLotes(std::size_t porLote, std::vector<LoteNoAr>& noAr) override;

protected:
    using TEventoFechamento::enviar;
    // Closing rows or reopening rows, by the fechRet of the send.
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;

private:
    int m_fechRet = 0;
};

class TEvento2098 : public TEventoReinf {
public:
    explicit TEvento2098(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR2098, {"pkg_reinf_apuracao.gerareventor2098"}) {}

protected:
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
    void aposEnvio(const orvix::data::Query&, int resultado) override { m_status = resultado; }
};

// R-9000: sends every pending exclusion of the assessment; the transmitter releases the
// excluded event once the Receita accepts (TEstadoFechamento::cumprirAceite). An exclusion that
// fails leaves its message on its row, the others are still sent, and enviar raises the first
// failure at the end.
class TEvento9000 : public TEventoReinf {
public:
    explicit TEvento9000(IdReinf idApuracao)
        : TEventoReinf(idApuracao, teR9000, {"pkg_reinf_apuracao.gerareventoexclusao"}) {}
    bool enviar() override;
    // GERAREVENTOEXCLUSAO for one type (no flow of the workspace calls it).
    void apurarEvento(const std::string& pTipoEvento);

protected:
    using TEventoReinf::apurarEvento;
    std::string sqlPendentes() const override;
    efdreinf::Event carregarDados(const orvix::data::Query& pendente) override;
    void enviarLinha(const orvix::data::Query& pendente) override;
    void aposEnvio(const orvix::data::Query&, int resultado) override { m_status = resultado; }

private:
    void guardarFalha(IdReinf idEvento, const std::string& mensagem);
    std::exception_ptr m_primeiraFalha;
};
