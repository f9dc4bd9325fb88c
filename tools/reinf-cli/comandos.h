#pragma once

// The commands of reinf-cli, each a thin shell over the assessment workflow (TFluxoApuracao)
// on the logical database "data_base".

#include "reinf/U_FluxoApuracao.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace reinfcli {

// Exit codes a scheduler can act on.
enum Saida {
    Ok = 0,                 // done; nothing refused, nothing left in processing or to send
    Falha = 1,              // transport: the Receita could not be reached or answered garbage
    Uso = 2,                // wrong command line
    Recusado = 3,           // no such assessment, or its situation does not allow the command
    EventosComErro = 4,     // the Receita refused events (or a reopening or an exclusion)
    EmProcessamento = 5,    // events still in processing: consult again later
    FechamentoPendente = 6, // closings not sent yet: send (after consult) again
    FalhaBanco = 7,         // database connection or statement
    FalhaCertificado = 8,   // certificate or its parameters
    EventoInvalido = 9,     // an event fails its layout or schema (check lists every problem)
    Cancelado = 10,         // the operation was stopped
    TotaisDivergentes = 11, // totals: the Receita's totals and the assessed ones disagree
};

// The exit code of a workflow failure.
Saida saidaDoErro(ErroFluxo::Tipo tipo);

// A command's failure that is not an error of the operation itself.
struct ErroDeUso {
    Saida saida;
    std::string mensagem;
};

class Comandos {
public:
    explicit Comandos(std::ostream& saida);
    ~Comandos();

    Saida listar(long long codigoEmpresa);
    Saida criar(long long codigoEmpresa, const std::string& competencia);
    // Without `redeclarar`, keys whose accepted event no longer matches their documents are
    // listed and nothing changes (Recusado).
    Saida apurar(IdReinf apuracao, const std::vector<std::string>& tipos, bool redeclarar = false);
    Saida fechar(IdReinf apuracao);
    // eventosPorLote 0: the setting eventos_por_lote.
    Saida enviar(IdReinf apuracao, int eventosPorLote = 0);
    Saida consultar(IdReinf apuracao);
    Saida reabrir(IdReinf apuracao);
    Saida excluir(IdReinf apuracao, const std::string& tipo, IdReinf idEvento);
    Saida excluirApuracao(IdReinf apuracao);
    Saida verificar(IdReinf apuracao);
    Saida situacao(IdReinf apuracao);

private:
    Saida mostrarEventos(IdReinf apuracao);
    Saida mostrarTransmissao(IdReinf apuracao);

    std::ostream& m_out;
    class Impressora;
    std::unique_ptr<Impressora> m_impressora;
};

} // namespace reinfcli
