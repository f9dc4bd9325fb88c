/*
 * Parses the command line into a SimConfig, then runs the HTTPS simulator until SIGINT or SIGTERM.
 * Every option except --help takes one value. A missing required path, a bad environment, an
 * unknown option or an unparsable value stops startup with the message and the usage on standard
 * error and exit status 2. The stop signals are blocked before the server starts and are received
 * by a waiter thread that calls stop, which lets serve return. Errors while building or running
 * the server exit with status 1.
 */
#include "simulator/faultplan.h"
#include "simulator/simserver.h"

#include <pthread.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

const char* Usage =
    R"(usage: receita-sim --ca FILE --cert FILE --key FILE --state DIR --schemas DIR [options]

A local peer of the Receita Federal's EFD-Reinf web service over HTTPS with client
certificates (mutual TLS). Serves:
  POST /recepcao/lotes               layout 2.x asynchronous batch reception
  GET  /consulta/lotes/{protocol}    layout 2.x batch consultation
  POST /RecepcaoLoteReinf.svc        layout 1.x SOAP ReceberLoteEventos (also /WsREINF/...)
  /_control/...                      control interface (see docs/simulator.md)

Options:
  --listen ADDR:PORT   address and port to listen on (default 127.0.0.1:0 = any free port;
                       the chosen port is printed on standard output)
  --ca FILE            CA (PEM) that issues accepted client and signer certificates
  --cert FILE          server certificate (PEM), also signs the return events
  --key FILE           private key of the server certificate (PEM)
  --state DIR          state directory (batches, answers, receipts); kept across restarts
  --schemas DIR        official XSD folder (v2_01_02, v1_05_01, lote-assincrono-v1_00_00,
                       lote-v1_05_01)
  --delay MS           time a batch stays "in processing" (default 2000)
  --environment 1|2    1 production, 2 restricted production (default 2); events must
                       carry the same tpAmb
  --max-body BYTES     largest accepted request body (default 2097152)
  --fault FAULT         arm a fault, repeatable. FAULT = KIND[:MS][@SCOPE][*COUNT] with KIND
                       delay:MS, http500, http422, truncated, notxml, reset, stuck,
                       huge:KB, storedtimeout:MS, storedreset, storedgarbage, storedhttp500;
                       SCOPE recepcao, consulta, soap or all (default); COUNT uses
                       (default: until cleared through the control interface)
  --help               this text
)";

bool parseListen(const std::string& text, receitasim::SimConfig& config) {
    // rfind takes the last colon, so the host part may itself contain colons.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    config.host = text.substr(0, colon);
    // stoi throws on a non-numeric port, which main reports as a usage error.
    config.port = std::stoi(text.substr(colon + 1));
    return config.port >= 0 && config.port < 65536;
}

} // namespace

int main(int argc, char** argv) {
    receitasim::SimConfig config;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            if (option == "--help" || option == "-h") {
                std::cout << Usage;
                return 0;
            }
            // Every option left takes a value, so a trailing option without one is refused before
            // its name is checked.
            if (i + 1 >= argc)
                throw std::invalid_argument("valor ausente para " + option);
            const std::string value = argv[++i];
            // A valid --listen value falls through this chain, which is why the last branch
            // excludes --listen from the unknown options.
            if (option == "--listen" && !parseListen(value, config))
                throw std::invalid_argument("--listen espera ENDERECO:PORTA");
            else if (option == "--ca")
                config.caFile = value;
            else if (option == "--cert")
                config.certFile = value;
            else if (option == "--key")
                config.keyFile = value;
            else if (option == "--state")
                config.stateDir = value;
            else if (option == "--schemas")
                config.schemasDir = value;
            else if (option == "--delay")
                config.processingDelayMs = std::stoi(value);
            else if (option == "--environment")
                config.environment = value;
            else if (option == "--max-body")
                config.maxBodyBytes = std::stoul(value);
            else if (option == "--fault") {
                auto fault = receitasim::Fault::parse(value);
                if (!fault)
                    throw std::invalid_argument("falha invalida: " + value);
                config.faults.push_back(*fault);
            } else if (option != "--listen")
                throw std::invalid_argument("opcao desconhecida: " + option);
        }
        // Delay, environment, max-body and listen have defaults, but these five must be given.
        if (config.caFile.empty() || config.certFile.empty() || config.keyFile.empty() ||
            config.stateDir.empty() || config.schemasDir.empty())
            throw std::invalid_argument(
                "--ca, --cert, --key, --state e --schemas sao obrigatorios");
        if (config.environment != "1" && config.environment != "2")
            throw std::invalid_argument("--environment deve ser 1 ou 2");
    } catch (const std::exception& e) {
        std::cerr << "receita-sim: " << e.what() << "\n\n" << Usage;
        return 2;
    }
    // SIGINT/SIGTERM are taken by a waiting thread, so the server is stopped outside a
    // signal handler. The mask is set before any thread starts and is inherited by all.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking must happen before the server or the waiter exists, or a signal could reach a
    // thread that would end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        receitasim::SimServer server(config);
        // bind returns the port really in use, which matters when the configured port is 0.
        const int port = server.bind();
        // std::endl flushes, so a process reading standard output sees the port at once.
        std::cout << "receita-sim listening on https://" << config.host << ":" << port << std::endl;
        // The waiter holds the server by reference, which stays valid because the thread is joined
        // before the server goes out of scope.
        std::thread waiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        server.serve();
        if (waiter.joinable()) {
            // The waiter is still in sigwait if serve returned for another reason; this SIGTERM
            // wakes it, it calls stop, and the join can finish.
            pthread_kill(waiter.native_handle(), SIGTERM); // serve() may have ended first
            waiter.join();
        }
    } catch (const std::exception& e) {
        std::cerr << "receita-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
