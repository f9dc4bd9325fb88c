// orvix-host: opens the ERP database, loads the EFD-Reinf module and opens its assessment list.

#include "hostapp/hostsession.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <glib.h>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>

namespace {

using DBSyncFn = void (*)(void*, PGconn*, void*);
using OpenFn = void (*)(void*, bool);
using ExitFn = void (*)();

// Each failure stage has its own exit status, so a caller can tell a missing display from a
// database or module failure.
enum ExitCode { Ok = 0, Usage = 1, NoDatabase = 2, NoDisplay = 3, NoModule = 4, ModuleFailed = 5 };

// Written only by the signal handlers and read by the serve loop; sig_atomic_t is the type a
// handler may set.
volatile std::sig_atomic_t stopRequested = 0;

void usage() {
    std::puts("usage: orvix-host [--conninfo STR] [--module PATH] [--language 1|2|3]\n"
              "                  [--company CODE] [--modeless]\n"
              "  --conninfo  libpq connection string (default: $ORVIX_CONNINFO)\n"
              "  --module    module library (default: liborvix_reinf.so beside this program)\n"
              "  --language  1 Portuguese, 2 Spanish, 3 English (default 1)\n"
              "  --company   default company code (default 1)\n"
              "  --modeless  open the list modeless and keep serving it until interrupted");
}

// Finds the running binary through /proc/self/exe and swaps in the file name; readlink does not
// terminate the path, so its length is used to build the string. If readlink fails the directory
// is ".", rfind finds no slash, npos + 1 is 0, and only the bare file name is returned, relative
// to the working directory.
std::string besideExecutable(const char* file) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string dir = n > 0 ? std::string(path, std::size_t(n)) : std::string(".");
    return dir.substr(0, dir.rfind('/') + 1) + file;
}

// Checks the same variables as ModuleApplication::missingDisplayReason, before connecting, so no
// database session is prepared when no window could open.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    return false;
}

template <class Fn> Fn resolve(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

// The module's windows share the default GLib main context with Qt's event dispatcher, so
// serving that context keeps them alive, as a Windows host's message loop would.
void serveModelessWindows() {
    // The handlers only set the flag. The loop checks it each time a blocking iteration of the
    // default context returns.
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::fputs("orvix-host: janela aberta sem modo modal; Ctrl+C encerra.\n", stderr);
    while (!stopRequested)
        g_main_context_iteration(nullptr, TRUE);
}

} // namespace

int main(int argc, char** argv) {
    HostSession session;
    const char* env = std::getenv("ORVIX_CONNINFO");
    session.conninfo = env ? env : "";
    std::string modulePath = besideExecutable("liborvix_reinf.so");
    bool modal = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last with no value reads as an empty string. --language then gives
        // atoi("") = 0, which the module turns into Portuguese.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--conninfo")
            session.conninfo = next();
        else if (arg == "--module")
            modulePath = next();
        else if (arg == "--language")
            session.language = std::atoi(next().c_str());
        else if (arg == "--company")
            session.defaultCompany = std::atoi(next().c_str());
        else if (arg == "--modeless")
            modal = false;
        else {
            usage();
            // --help prints the usage and exits 0; any other unknown argument prints it and exits
            // 1.
            return arg == "--help" ? Ok : Usage;
        }
    }

    if (!hasDisplay()) {
        std::fputs("orvix-host: não há display gráfico (DISPLAY vazio). Execute sob xvfb-run, "
                   "ou defina QT_QPA_PLATFORM=offscreen.\n",
                   stderr);
        return NoDisplay;
    }
    PGconn* connection = PQconnectdb(session.conninfo.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        std::fprintf(stderr, "orvix-host: não foi possível conectar ao banco de dados: %s",
                     PQerrorMessage(connection));
        PQfinish(connection);
        return NoDatabase;
    }
    if (const std::string error = session.prepare(connection); !error.empty()) {
        std::fprintf(stderr, "orvix-host: falha ao preparar a sessão do banco: %s", error.c_str());
        PQfinish(connection);
        return NoDatabase;
    }
    // RTLD_NOW resolves all of the library's symbols at load, so an unresolved dependency fails
    // here instead of during the run.
    void* library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto dbSync = library ? resolve<DBSyncFn>(library, "DBSync") : nullptr;
    auto open = library ? resolve<OpenFn>(library, "Ex_F_ApuracaoReinf") : nullptr;
    auto libExit = library ? resolve<ExitFn>(library, "LibExit") : nullptr;
    // All three exports are required. If any is missing, the library is closed and the connection
    // finished before returning.
    if (!dbSync || !open || !libExit) {
        std::fprintf(stderr, "orvix-host: não foi possível carregar o módulo %s: %s\n",
                     modulePath.c_str(), library ? "exportações ausentes" : dlerror());
        if (library)
            dlclose(library);
        PQfinish(connection);
        return NoModule;
    }
    int code = Ok;
    try {
        // DBSync runs before the list opens, handing the module the connection whose session rows
        // were just written. The first and third arguments are passed as null.
        dbSync(nullptr, connection, nullptr);
        open(nullptr, modal);
        if (!modal)
            serveModelessWindows();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvix-host: erro no módulo: %s\n", e.what());
        code = ModuleFailed;
    }
    // Reached on success and after a std::exception alike, so the module releases its objects
    // before the library is unmapped and the connection closed.
    libExit();
    dlclose(library);
    PQfinish(connection);
    return code;
}
