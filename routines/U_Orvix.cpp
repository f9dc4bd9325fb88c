/*
 * Small helpers that each open their own query on "data_base" and return one value. Session,
 * company, user and workstation values fall back in order: session parameter, then query, then
 * system call. The private text helpers serve these routines. `removeAll` strips the session
 * marker, `trim` treats blank parameters as absent, and `upperUtf8` upper-cases company names.
 */
#include "routines/U_Orvix.h"

#include "datalayer/database.h"

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

using orvix::DateTime;
using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

namespace {

const char* const DataBase = "data_base";
// The same text as in the `LIKE` patterns of `LeParametrosSessao`, and is removed from each name
// read there.
const std::string SessionMarker = "*BDE*";

// After an erase, the search resumes at the same position, so back-to-back markers all go. For
// example, "*BDE**BDE*X" becomes "X".
std::string removeAll(std::string text, const std::string& marker) {
    for (auto pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos))
        text.erase(pos, marker.size());
    return text;
}

// Empty or all-whitespace text gives an empty string. For example, "  ab \n" gives "ab".
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Lead byte 0xC3 starts the UTF-8 pairs for U+00C0–U+00FF. Second bytes 0xA0–0xBE are the
// lower-case letters, and subtracting 0x20 gives the capital, e.g. "ç" C3 A7 becomes C3 87 "Ç".
// 0xB7 is "÷" and stays as it is.
std::string upperUtf8(std::string text) {
    // Company names are Latin text: upper-case ASCII and the accented Latin-1 letters.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (c >= 'a' && c <= 'z') {
            out += char(c - 32);
        } else if (c == 0xC3 && i + 1 < text.size()) {
            unsigned char next = text[++i];
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                next -= 0x20;
            out += char(c);
            out += char(next);
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace

std::string LeParametrosSessao() {
    Query select(DataBase,
                 "select * from orvix.orvix_session where name like '*BDE*%' order by n_value");
    select.open();
    std::string lines;
    for (; !select.eof(); select.next())
        lines += removeAll(select.field("name").asString(), SessionMarker) + "=" +
                 select.field("c_value").asString() + "\n";
    Query remove(DataBase, "delete from orvix.orvix_session where name like '*BDE*%'");
    remove.execSql();
    return lines;
}

std::string NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return "<Todas>";
    Query q(DataBase,
            "select RAZAO_SOCIAL NOME from ORVIX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    // The query runs only for codes above zero; those at or below it return "<Todas>" without a
    // query.
    q.bind("empresa", codigoEmpresa).open();
    return q.isEmpty() ? std::string() : upperUtf8(q.field("NOME").asString());
}

std::optional<std::string> LogotipoEmpresa() {
    try {
        Query q(DataBase, "SELECT LOGOTIPO FROM ORVIX_FIS.EMPRESA"
                          " WHERE CODIGO_EMPRESA = PKG_ORVIX.GET_EMPRESA()");
        q.open();
        if (q.isEmpty() || q.field("LOGOTIPO").isNull())
            return std::nullopt;
        return q.field("LOGOTIPO").asBytes();
    } catch (...) {
        return std::nullopt; // a report without a logo is still a report
    }
}

std::string UsuarioBanco() {
    // session_user: after SET ROLE, current_user names the role, not the person.
    Query q(DataBase, "select session_user \"USER\"");
    q.open();
    return q.field("USER").asString();
}

std::string UsuarioErp() {
    const auto& db = orvix::data::Database::get(DataBase);
    for (const char* parametro : {"ERP USER", "USER NAME"})
        if (auto usuario = trim(db.param(parametro)); !usuario.empty())
            return usuario;
    return UsuarioBanco();
}

std::string EstacaoTrabalho() {
    if (auto estacao = trim(orvix::data::Database::get(DataBase).param("WORKSTATION"));
        !estacao.empty())
        return estacao;
    // The buffer is zero-filled and one byte short is passed, so the name stays null-terminated
    // even when truncated.
    char nome[HOST_NAME_MAX + 1] = {};
    if (gethostname(nome, sizeof nome - 1) != 0)
        return "?";
    return nome;
}

std::string BuscaValorSql(const std::string& tabela, const std::string& coluna,
                          const std::string& chave, const std::string& condicao) {
    // Only the key value is a parameter; the other pieces are spliced as given. For example,
    // ("T","C","K","X=1") gives "SELECT C FROM T WHERE K = :1\nAND (X=1)".
    std::string sql = "SELECT " + coluna + " FROM " + tabela + " WHERE " + chave + " = :1";
    if (!condicao.empty())
        sql += "\nAND (" + condicao + ")";
    return sql;
}

Value BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& chave,
                 const std::string& condicao, const Value& valor) {
    Query q(DataBase, BuscaValorSql(tabela, coluna, chave, condicao));
    // A non-null value is bound as text. A null binds SQL NULL, which `= :1` never matches, so the
    // result is Null.
    q.bind("1", isNull(valor) ? Value(Null{}) : Value(orvix::data::toText(valor))).open();
    return q.isEmpty() ? Value(Null{}) : q.field(0).value();
}

Value EmpresaAtual() {
    Query q(DataBase, "select PKG_ORVIX.Get_Empresa() EMPRESA");
    q.open();
    return q.field("EMPRESA").value();
}

double ProximoSequencial(const std::string& sequencia) {
    // The trimmed name is both the bound value and the name in the error text.
    const std::string name = trim(sequencia);
    try {
        // The name is bound, not spliced: nextval resolves it as a regclass.
        Query q(DataBase, "SELECT nextval(:seq) SEQUENCIAL");
        q.bind("seq", name).open();
        return q.field("SEQUENCIAL").asFloat();
    } catch (const std::exception&) {
        throw std::runtime_error("Sequence " + name + " não existe!");
    }
}

DateTime DataHoraServidor() {
    // `localtimestamp(0)` is the server's local time, rounded to whole seconds.
    Query q(DataBase, "SELECT localtimestamp(0) \"Data\"");
    q.open();
    return q.field("Data").asDateTime();
}

std::unique_ptr<Query> AbreConsulta(const std::string& sql) {
    auto q = std::make_unique<Query>(DataBase, sql);
    q->open();
    return q;
}

DateTime DataAtualServidor() {
    // The temporary query lives until the end of this full expression, so the field is read before
    // it is freed.
    return AbreConsulta("select current_date")->field(0).asDateTime();
}

std::string DiretorioTemporario() {
    std::string dir = std::filesystem::temp_directory_path().string();
    // Adds the separator only when it is absent, so callers can append a file name directly.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

DateTime DataOuHoje(const DateTime& data) {
    return data.isEmpty() ? DateTime::today() : data;
}
