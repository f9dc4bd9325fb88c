#pragma once

// The commands of reinf-cli, each on one assessment of the logical database "data_base".

#include "U_CReinfApuracao.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace reinfcli {

// Exit codes a scheduler can act on.
enum Saida {
    Ok = 0,             // done; nothing refused, nothing left in processing
    Falha = 1,          // the operation failed (database, certificate, schema, transport)
    Uso = 2,            // wrong command line
    Recusado = 3,       // no such assessment, or its situation does not allow the command
    EventosComErro = 4, // done, but the Receita refused events: correct and send again
    EmProcessamento = 5 // done, but events are still in processing: consult again later
};

// A command's failure that is not an error of the operation itself.
struct ErroDeUso {
    Saida saida;
    std::string mensagem;
};

class Comandos {
public:
    explicit Comandos(std::ostream& saida) : m_out(saida) {}

    Saida listar(long long codigoEmpresa);
    Saida apurar(IdReinf apuracao, const std::vector<std::string>& tipos);
    Saida fechar(IdReinf apuracao);
    Saida enviar(IdReinf apuracao);
    Saida consultar(IdReinf apuracao);
    Saida reabrir(IdReinf apuracao);
    Saida excluir(IdReinf apuracao, const std::string& tipo, IdReinf idEvento);
    Saida situacao(IdReinf apuracao);

private:
    std::string situacaoApuracao(IdReinf apuracao);
    void exigirSituacao(IdReinf apuracao, std::initializer_list<const char*> permitidas);
    void gravarSituacao(IdReinf apuracao, const char* situacao, const char* carimbo);
    void limparCarimbosDeEnvio(IdReinf apuracao);
    void registrarResultado(IdReinf apuracao, int codigo);
    int situacaoFechamentoGravada(IdReinf apuracao, EnumTipoEvento tipo);
    Saida mostrarEventos(IdReinf apuracao);

    std::ostream& m_out;
};

} // namespace reinfcli
