#include "enginetest.h"

#include "query.h"
#include "testenv.h"
#include "transport.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace enginetest {

std::string certsDir() {
    return orvix::test::certsDir();
}

std::string schemasDir() {
    return orvix::test::schemasDir();
}

std::string pfxPassword() {
    std::string p = orvix::test::readFile(certsDir() + "/pfx-password");
    while (!p.empty() && (p.back() == '\n' || p.back() == '\r'))
        p.pop_back();
    return p;
}

Simulator::Simulator(int delayMs, const std::vector<std::string>& faults) {
    char pattern[] = "/tmp/engine-sim-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_stateDir = pattern;
    std::vector<std::string> args{RECEITA_SIM_BINARY,
                                  "--listen",
                                  "127.0.0.1:0",
                                  "--ca",
                                  certsDir() + "/ca.crt",
                                  "--cert",
                                  certsDir() + "/server.crt",
                                  "--key",
                                  certsDir() + "/server.key",
                                  "--state",
                                  m_stateDir,
                                  "--schemas",
                                  std::filesystem::absolute(schemasDir()).string(),
                                  "--delay",
                                  std::to_string(delayMs)};
    for (const auto& f : faults) {
        args.push_back("--fault");
        args.push_back(f);
    }
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    const bool read = fgets(line, sizeof line, out) != nullptr;
    fclose(out);
    const std::string text = read ? line : "";
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        std::filesystem::remove_all(m_stateDir);
        throw std::runtime_error("receita-sim did not start: " + text);
    }
    m_port = std::stoi(text.substr(colon + 1));
}

Simulator::~Simulator() {
    if (m_pid > 0) {
        // A client's kept-alive connection would hold a graceful stop for seconds.
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 20 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            usleep(10000);
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_stateDir, ignored);
}

namespace {

efdreinf::Transport controlTransport() {
    efdreinf::TransportSettings s;
    s.pfxPath = certsDir() + "/client.pfx";
    s.pfxPassword = pfxPassword();
    s.caBundle = certsDir() + "/ca.crt";
    s.attempts = 1;
    s.timeoutMs = 10000;
    return efdreinf::Transport(s);
}

} // namespace

std::string Simulator::control(const std::string& method, const std::string& path,
                               const std::string& body) const {
    efdreinf::Transport t = controlTransport();
    const std::string target = url() + "/_control/" + path;
    if (method == "GET")
        return t.get(target).body;
    return t.post(target, body, "text/plain").body;
}

std::string Simulator::state() const {
    return control("GET", "state");
}

EngineDatabase::EngineDatabase(const std::string& templateName) : m_db(templateName) {
    m_logical = std::make_unique<orvix::data::Database>("data_base");
    m_logical->setParams({"SERVER NAME=" + m_db.conninfo()});
    m_logical->connection();
}

EngineDatabase::~EngineDatabase() {
    m_logical->detach();
}

void EngineDatabase::exec(const std::string& sql) {
    m_logical->connection().executeCommand(sql);
}

std::string EngineDatabase::value(const std::string& sql) {
    orvix::data::Query q(m_logical->connection(), sql);
    q.open();
    return q.eof() ? std::string() : q.field(0).asString();
}

std::map<std::string, std::string> EngineDatabase::row(const std::string& sql) {
    orvix::data::Query q(m_logical->connection(), sql);
    q.open();
    std::map<std::string, std::string> r;
    if (!q.eof())
        for (int i = 0; i < q.fieldCount(); ++i)
            r[q.fieldName(i)] = q.field(i).asString();
    return r;
}

void EngineDatabase::setSetting(const std::string& key, const std::string& value) {
    orvix::data::Query q(m_logical->connection(),
                         "update orvix_fis.reinf_configuracao set valor = :valor where chave = "
                         ":chave");
    q.bind("valor", value).bind("chave", key);
    q.execSql();
}

void EngineDatabase::useSimulator(const Simulator& simulator) {
    setSetting("url_base_receita", simulator.url());
    setSetting("ca_bundle", certsDir() + "/ca.crt");
    setSetting("pasta_schemas", schemasDir());
    // The simulator processes a batch on its own thread; a short wait lets the consultation
    // that follows a send see the result.
    setSetting("espera_consulta_ms", "300");
    setSetting("espera_fechamento_ms", "0");
    setSetting("intervalo_tentativas_ms", "0");
}

IdReinf novoEvento(IdReinf apuracao, EnumTipoEvento tipo, IdReinf referencia) {
    return TGenericReinf::getInstance().novoEvento(
        apuracao, tipo, "", referencia ? std::to_string(referencia) : std::string());
}

} // namespace enginetest
