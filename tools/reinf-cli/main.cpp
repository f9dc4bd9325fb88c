// reinf-cli: the EFD-Reinf engine without screens, for scheduled and scripted work.

#include "tools/reinf-cli/comandos.h"
#include "tools/reinf-cli/totais.h"

#include "datalayer/database.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The help text. lerLinha throws it inside an ErroDeUso with code Ok, so main prints it to stdout
// and exits 0.
const char* Ajuda =
    R"(uso: reinf-cli [--conninfo TEXTO] COMANDO [ARGUMENTOS]

Executa as operações de uma apuração EFD-Reinf sem telas, no banco indicado por --conninfo
(texto de conexão do libpq, p.ex. "host=db dbname=erp user=orvix") ou pela variável
ORVIX_CONNINFO.

Comandos:
  list EMPRESA               apurações da empresa, com a contagem dos eventos por situação
  create EMPRESA AAAA-MM     cria a apuração do mês (situação AB) com os dados da última
  status ID                  situação da apuração e de cada evento
  assess ID [TIPO...] [--redeclarar]
                             apura R2010, R2055, R4010 e R4020 (ou só os tipos dados); quando
                             um evento aceito não confere mais com os documentos do mês (nota
                             lançada, paga ou cancelada depois do envio), lista essas chaves e
                             sai com 3 sem mudar nada, a menos que --redeclarar: então exclui
                             cada um desses eventos (R-9000, aceito antes de seguir) e declara a
                             chave de novo, inteira
  close ID                   fecha: gera R-1000, R-1070, R-2050, R-4040, R-4080, R-2060, R-2099
                             e R-4099 numa transação; situação FE
  check ID                   monta e valida cada evento pendente sem enviar nada e lista todos
                             os problemas (evento, registro, campo, mensagem)
  send ID [--lote N]         envia os eventos pendentes na ordem fixa e acompanha os
                             fechamentos; a situação sai dos fechamentos gravados: EV (todos os
                             fechamentos que o mês exige aceitos), PR (um em processamento), FE;
                             --lote N (2 a 50) envia em lotes de até N eventos do mesmo tipo
                             (leiaute 2.x), consultando cada lote até ser processado
  consult ID                 consulta os eventos em processamento; a situação segue a mesma regra
  reopen ID                  reabre na Receita só as séries com fechamento aceito (R-2098,
                             R-4099 de reabertura); sem nenhuma, reabre no banco; situação AB
                             quando todas as reaberturas foram aceitas
  exclude ID TIPO [EVENTO]   exclui cada evento pela sua situação: aceito por R-9000, não
                             enviado no banco; em processamento recusa (R2010 inteiro, ou o
                             EVENTO de R2050, R2055, R2060, R4010, R4020); apuração em AB
  delete ID                  exclui a apuração; recusa a que tem eventos enviados
  totals ID [--format text|csv|json]
                             os totais da Receita (R-9001, R-9005 e, do último fechamento
                             aceito, R-9011, R-9015) ao lado dos apurados, por CR, natureza e
                             estabelecimento; sai com 11 quando algum não confere

Códigos de saída:
  0  concluído; nada recusado, em processamento ou a enviar
  1  a Receita não pôde ser alcançada ou respondeu algo ilegível; nada foi perdido: os
     eventos já respondidos guardam a resposta, os demais continuam pendentes
  2  linha de comando inválida
  3  apuração inexistente ou em situação que não permite o comando
  4  a Receita recusou eventos (NE com mensagem), a reabertura ou a exclusão: corrija e reenvie
  5  há eventos em processamento: execute consult mais tarde
  6  fechamentos ainda não enviados: execute send
  7  falha do banco de dados
  8  certificado ou seus parâmetros
  9  um evento não atende ao leiaute ou ao schema: execute check para a lista completa
  10 operação cancelada
  11 totals: os totais da Receita e os apurados não conferem

Se a conexão com o banco cair durante send, consult, status, list ou check (o servidor
reiniciou ou passou para outro nó), o comando reconecta pelo mesmo texto de conexão e
recomeça de onde parou, esperando o servidor por até ORVIX_ESPERA_BANCO segundos (120).

Outra estação que encontrar a apuração em uso lê quem a opera: o usuário do sistema e o nome
da máquina, ou ORVIX_WORKSTATION quando definida.
)";

// The connection text, plus every remaining token in order; the first of those tokens is the
// command.
struct Linha {
    std::string conninfo;
    std::vector<std::string> argumentos;
};

// ORVIX_CONNINFO gives the default, and each --conninfo, in either form, overwrites it, so the
// last one wins. --conninfo may appear anywhere on the line. --help or -h stops parsing at once,
// even after other errors in later tokens.
Linha lerLinha(int argc, char** argv) {
    Linha l;
    if (const char* env = std::getenv("ORVIX_CONNINFO"))
        l.conninfo = env;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            throw reinfcli::ErroDeUso{reinfcli::Ok, Ajuda};
        if (a == "--conninfo") {
            if (++i >= argc)
                throw reinfcli::ErroDeUso{reinfcli::Uso, "--conninfo espera um texto."};
            l.conninfo = argv[i];
        } else if (a.rfind("--conninfo=", 0) == 0) {
            // 11 is the length of "--conninfo=", so only the value after the equals sign is kept.
            l.conninfo = a.substr(11);
        } else {
            l.argumentos.push_back(a);
        }
    }
    if (l.argumentos.empty())
        throw reinfcli::ErroDeUso{reinfcli::Uso, "Informe um comando."};
    return l;
}

// Accepts only a token that stoll consumes completely and whose value is above zero. "12abc" is
// refused because 2 characters were used out of 5, and "0" and "-3" are refused by the sign check.
// An out-of-range value makes stoll throw; that exception is swallowed and the same "inválido"
// error is thrown. A missing token produces "Informe ...".
long long numero(const std::vector<std::string>& args, size_t i, const char* nome) {
    if (i >= args.size())
        throw reinfcli::ErroDeUso{reinfcli::Uso, std::string("Informe ") + nome + "."};
    try {
        size_t usados = 0;
        const long long v = std::stoll(args[i], &usados);
        if (usados == args[i].size() && v > 0)
            return v;
    } catch (const std::exception&) {
    }
    throw reinfcli::ErroDeUso{reinfcli::Uso, std::string(nome) + " inválido: " + args[i]};
}

// Only checks the type while the line is being interpreted, before any connection; the converted
// value is discarded and the text is kept.
void exigirTipo(const std::string& tipo) {
    try {
        TipoEventoDeTexto(tipo);
    } catch (const std::exception&) {
        throw reinfcli::ErroDeUso{reinfcli::Uso, "Tipo de evento inválido: " + tipo};
    }
}

using Acao = std::function<reinfcli::Saida(reinfcli::Comandos&)>;

// send ID [--lote N], the option before or after the id.
Acao interpretarEnvio(const std::vector<std::string>& a) {
    // resto collects the command and the positional tokens, so the id may come before or after
    // --lote. numero has already refused values below 1, and 50 is the upper bound checked here.
    std::vector<std::string> resto{a[0]};
    int porLote = 0;
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i] != "--lote") {
            resto.push_back(a[i]);
            continue;
        }
        // The pre-increment consumes the value, so the loop never treats it as a positional token.
        // If --lote is the last token, numero finds no value and asks for it.
        const long long n = numero(a, ++i, "o número de eventos por lote");
        if (n > 50)
            throw reinfcli::ErroDeUso{reinfcli::Uso, "Um lote leva no máximo 50 eventos."};
        porLote = static_cast<int>(n);
    }
    // Only one positional token may follow the command; the first extra one is named in the error.
    if (resto.size() > 2)
        throw reinfcli::ErroDeUso{reinfcli::Uso, "Argumento inesperado: " + resto[2]};
    const IdReinf id = numero(resto, 1, "a apuração");
    // Captures by value because the action runs after this function and its arguments are gone.
    return [=](reinfcli::Comandos& c) { return c.enviar(id, porLote); };
}

// totals ID [--format text|csv|json], the option before or after the id.
Acao interpretarTotais(const std::vector<std::string>& a) {
    // Same pattern as send. 9 is the length of "--format=". When --format is repeated, the last
    // valid value wins. An unknown value is refused even though lerFormatoTotais left formato
    // unchanged.
    std::vector<std::string> resto{a[0]};
    reinfcli::FormatoTotais formato = reinfcli::FormatoTotais::Texto;
    for (size_t i = 1; i < a.size(); ++i) {
        std::string valor;
        if (a[i] == "--format") {
            if (++i >= a.size())
                throw reinfcli::ErroDeUso{reinfcli::Uso, "--format espera text, csv ou json."};
            valor = a[i];
        } else if (a[i].rfind("--format=", 0) == 0) {
            valor = a[i].substr(9);
        } else {
            resto.push_back(a[i]);
            continue;
        }
        if (!reinfcli::lerFormatoTotais(valor, formato))
            throw reinfcli::ErroDeUso{reinfcli::Uso,
                                      "Formato inválido: " + valor + " (text, csv ou json)."};
    }
    if (resto.size() > 2)
        throw reinfcli::ErroDeUso{reinfcli::Uso, "Argumento inesperado: " + resto[2]};
    const IdReinf id = numero(resto, 1, "a apuração");
    // Ignores the Comandos object and writes the table straight to std::cout. It exits with
    // TotaisDivergentes (11) when imprimirTotais reports that the totals do not match, whatever
    // the format.
    return [=](reinfcli::Comandos&) {
        TFluxoApuracao fluxo(id);
        return reinfcli::imprimirTotais(std::cout, fluxo.conferirTotais(), formato)
                   ? reinfcli::Ok
                   : reinfcli::TotaisDivergentes;
    };
}

// The whole command line is checked here, before any connection: a usage error is told as
// such even when the database cannot be reached.
Acao interpretar(const std::vector<std::string>& a) {
    const std::string& comando = a[0];
    if (comando == "list") {
        const long long empresa = numero(a, 1, "a empresa");
        return [=](reinfcli::Comandos& c) { return c.listar(empresa); };
    }
    if (comando == "create") {
        const long long empresa = numero(a, 1, "a empresa");
        // Only the presence of the month is checked here; its aaaa-mm form is checked later,
        // inside Comandos::criar.
        if (a.size() < 3)
            throw reinfcli::ErroDeUso{reinfcli::Uso, "Informe a competência (aaaa-mm)."};
        const std::string competencia = a[2];
        return [=](reinfcli::Comandos& c) { return c.criar(empresa, competencia); };
    }
    if (comando == "send")
        return interpretarEnvio(a);
    if (comando == "totals")
        return interpretarTotais(a);
    // Maps each command that takes only an assessment id to the member function to call; it is
    // built once, on first use.
    static const std::map<std::string, reinfcli::Saida (reinfcli::Comandos::*)(IdReinf)> simples{
        {"status", &reinfcli::Comandos::situacao},        {"close", &reinfcli::Comandos::fechar},
        {"consult", &reinfcli::Comandos::consultar},      {"check", &reinfcli::Comandos::verificar},
        {"delete", &reinfcli::Comandos::excluirApuracao}, {"reopen", &reinfcli::Comandos::reabrir}};
    // The command name is checked before the id, so "foo" is reported as an unknown command rather
    // than as a missing assessment.
    const bool conhecido = simples.count(comando) || comando == "assess" || comando == "exclude";
    if (!conhecido)
        throw reinfcli::ErroDeUso{reinfcli::Uso, "Comando desconhecido: " + comando};
    const IdReinf id = numero(a, 1, "a apuração");
    // The member pointer is copied into the lambda and called on the Comandos object that executar
    // creates.
    if (auto it = simples.find(comando); it != simples.end()) {
        const auto metodo = it->second;
        return [=](reinfcli::Comandos& c) { return (c.*metodo)(id); };
    }
    if (comando == "assess") {
        std::vector<std::string> tipos;
        bool redeclarar = false;
        // numero has already guaranteed that a[1] exists, so begin()+2 is valid. --redeclarar may
        // appear among the types, and every other token must be a valid event type. With no types,
        // tipos stays empty.
        for (auto it = a.begin() + 2; it != a.end(); ++it) {
            if (*it == "--redeclarar") {
                redeclarar = true;
                continue;
            }
            exigirTipo(*it);
            tipos.push_back(*it);
        }
        return [=](reinfcli::Comandos& c) { return c.apurar(id, tipos, redeclarar); };
    }
    // The type at a[2] is required. The event at a[3] is optional and becomes 0 when absent.
    if (a.size() < 3)
        throw reinfcli::ErroDeUso{reinfcli::Uso, "Informe o tipo do evento a excluir."};
    exigirTipo(a[2]);
    const std::string tipo = a[2];
    const IdReinf evento = a.size() > 3 ? numero(a, 3, "o evento") : 0;
    return [=](reinfcli::Comandos& c) { return c.excluir(id, tipo, evento); };
}

// Commands a lost session may run again whole: a send resumes from its stored batches and
// answers; the others only read.
bool retomavel(const std::string& comando) {
    for (const char* c : {"send", "consult", "status", "list", "check"})
        if (comando == c)
            return true;
    return false;
}

// When the variable is unset the wait is 120 s. strtol returns 0 for text that is not a number,
// and negative values are clamped to 0. For example, ORVIX_ESPERA_BANCO=abc gives 0, which leaves
// reconectar a single attempt.
std::chrono::seconds esperaPeloBanco() {
    const char* texto = std::getenv("ORVIX_ESPERA_BANCO");
    const long segundos = texto ? std::strtol(texto, nullptr, 10) : 120;
    return std::chrono::seconds(segundos > 0 ? segundos : 0);
}

// Waits for a server that takes writes again (after a failover, the new primary), saying so
// while it is away; false when the wait is over.
bool reconectar(orvix::data::Database& database) {
    // The deadline is checked only after a failed attempt, so there is at least one attempt even
    // with a zero wait. The attempts are 2 s apart, so 120 s allows about 61 of them.
    const auto limite = std::chrono::steady_clock::now() + esperaPeloBanco();
    for (;;) {
        try {
            database.connection();
            std::cerr << "reinf-cli: reconectado ao banco de dados; retomando o comando.\n";
            return true;
        } catch (const std::exception& e) {
            if (std::chrono::steady_clock::now() >= limite)
                return false;
            std::cerr << "reinf-cli: " << e.what() << " Nova tentativa em 2 s.\n";
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
    }
}

// An empty value counts as unset and gives padrao.
std::string textoDoSistema(const char* variavel, const std::string& padrao) {
    const char* v = std::getenv(variavel);
    return v && *v ? v : padrao;
}

// Who runs this command and where, for another workstation that finds the month in use:
// the OS user and the machine, or ORVIX_WORKSTATION (a terminal server's client, a scheduler).
std::vector<std::string> identificacao() {
    // Uses the account of the effective uid, and falls back to $USER and then "?" when getpwuid
    // returns null. The buffer is zero-filled and gethostname is given one byte less, so the last
    // byte always stays a terminator even if the host name is truncated.
    const passwd* conta = getpwuid(geteuid());
    char maquina[HOST_NAME_MAX + 1] = {};
    gethostname(maquina, sizeof maquina - 1);
    return {"ERP USER=" + (conta ? std::string(conta->pw_name) : textoDoSistema("USER", "?")) +
                " (reinf-cli)",
            "WORKSTATION=" + textoDoSistema("ORVIX_WORKSTATION", maquina)};
}

// Runs the command; when the server dropped the session under a command that may run again,
// reconnects and runs it again.
int executar(const Acao& acao, const std::string& comando, orvix::data::Database& database) {
    // A new Comandos is built for each attempt. The exception is rethrown unless the connection
    // was lost, the command can resume, and fewer than 3 resumes have happened. With retomadas at
    // 0, 1 and 2 the command runs again; at 3 it throws, so there are at most 4 runs in all.
    for (int retomadas = 0;; ++retomadas) {
        try {
            reinfcli::Comandos comandos(std::cout);
            return acao(comandos);
        } catch (const std::exception& e) {
            if (!database.connectionLost() || !retomavel(comando) || retomadas == 3)
                throw;
            std::cerr << "reinf-cli: " << e.what() << "\n";
            // When the wait runs out, the exception from the failed run, not the one from
            // reconnecting, goes up to main.
            if (!reconectar(database))
                throw;
        }
    }
}

} // namespace

// The line is parsed and interpreted before the database is opened, so a usage error gets exit 2
// even when no server is reachable. The first connection failure is wrapped as an ErroFluxo of
// kind Banco and exits 7. After that, the command's Saida is the process exit code.
int main(int argc, char** argv) {
    try {
        const Linha linha = lerLinha(argc, argv);
        const Acao acao = interpretar(linha.argumentos);
        orvix::data::Database database("data_base");
        std::vector<std::string> parametros{"SERVER NAME=" + linha.conninfo};
        for (auto& linhaDeIdentificacao : identificacao())
            parametros.push_back(std::move(linhaDeIdentificacao));
        database.setParams(std::move(parametros));
        try {
            database.connection();
        } catch (const std::exception& e) {
            throw ErroFluxo(ErroFluxo::Tipo::Banco, e.what());
        }
        return executar(acao, linha.argumentos[0], database);
    } catch (const reinfcli::ErroDeUso& e) {
        (e.saida == reinfcli::Ok ? std::cout : std::cerr) << e.mensagem << "\n";
        if (e.saida == reinfcli::Uso)
            std::cerr << "Use reinf-cli --help.\n";
        return e.saida;
    } catch (const ErroFluxo& e) {
        std::cerr << "reinf-cli: " << e.what() << "\n";
        return reinfcli::saidaDoErro(e.tipo());
    } catch (const std::exception& e) {
        std::cerr << "reinf-cli: " << e.what() << "\n";
        // Any other exception is classified by ErroFluxo::classificar and then mapped to an exit
        // code, the same way as workflow errors.
        return reinfcli::saidaDoErro(ErroFluxo::classificar(std::current_exception()));
    }
}
