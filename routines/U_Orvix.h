#pragma once

// Small database chores shared by every screen and by the engine. Each routine runs on the
// module's logical database "data_base" with a query of its own, freed before it returns.

#include "datalayer/query.h"

#include <memory>
#include <optional>
#include <string>

// The host's "*BDE*" session rows as "NAME=value" lines (marker removed everywhere, ordered by
// n_value), each line ended by '\n'; the rows are deleted, so they are read only once.
std::string LeParametrosSessao();
// Upper-cased company name; "<Todas>" for a code <= 0; empty text when there is no such company.
std::string NomeEmpresa(double codigoEmpresa);
// Picture bytes of the current company's logo; nothing when there is none or on any error.
std::optional<std::string> LogotipoEmpresa();
std::string UsuarioBanco();
// The person behind this process's session, for others to read: the session parameter
// "ERP USER" (reinf-cli's OS user), else "USER NAME" (the host's session rows), else the login.
std::string UsuarioErp();
// The workstation this process runs on: the session parameter "WORKSTATION", else the
// machine's host name.
std::string EstacaoTrabalho();
// First column of "SELECT coluna FROM tabela WHERE chave = :1 [AND (condicao)]", or Null.
// Table, column, key and condition are the caller's fixed SQL text; the key value is bound.
orvix::data::Value BuscaValor(const std::string& tabela, const std::string& coluna,
                              const std::string& chave, const std::string& condicao,
                              const orvix::data::Value& valor);
// SQL text of BuscaValor, one or two lines.
std::string BuscaValorSql(const std::string& tabela, const std::string& coluna,
                          const std::string& chave, const std::string& condicao);
orvix::data::Value EmpresaAtual();
// Next value of a sequence; any failure becomes "Sequence <name> não existe!".
double ProximoSequencial(const std::string& sequencia);
orvix::DateTime DataHoraServidor();
// An open query over `sql`, owned by the caller.
std::unique_ptr<orvix::data::Query> AbreConsulta(const std::string& sql);
orvix::DateTime DataAtualServidor();
// The workstation's temporary folder, with its trailing separator.
std::string DiretorioTemporario();
// An empty date (<= 0 days) becomes today at midnight.
orvix::DateTime DataOuHoje(const orvix::DateTime& data);

template <class T> T IIF(bool condicao, const T& seVerdadeiro, const T& seFalso) {
    return condicao ? seVerdadeiro : seFalso;
}
