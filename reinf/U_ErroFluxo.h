#pragma once

// The engine's typed failure, raised by the workflow and the transmitter alike; it lives in a unit
// of its own so that every layer of the engine can raise and classify it.

#include <exception>
#include <stdexcept>
#include <string>

// Typed failures, so the command line's exit codes and the screens can tell them apart.
// what() is the message the user sees.
class ErroFluxo : public std::runtime_error {
public:
    enum class Tipo {
        Situacao, // the assessment's situation (or an event's state) refuses the operation
        Banco,    // database connection or statement
        Certificado,
        Schema,     // an event failed its layout's schema or a layout limit
        Transporte, // the Receita could not be reached or answered garbage
        Recusa,     // the Receita refused (reopening, exclusion)
        Cancelado,  // the user stopped the operation
        Aguardando, // events wait for the contributor's R-1000, still in processing
    };
    ErroFluxo(Tipo tipo, const std::string& mensagem)
        : std::runtime_error(mensagem), m_tipo(tipo) {}
    Tipo tipo() const { return m_tipo; }

    // The type of any failure of the engine: an ErroFluxo's own, database errors, the
    // EFD-Reinf library's certificate, schema/content and transport errors; anything else
    // raised while an event is built counts as Schema (the event cannot be made).
    static Tipo classificar(std::exception_ptr falha);
    static constexpr const char* MensagemCancelado = "Operação cancelada pelo usuário.";

private:
    Tipo m_tipo;
};
