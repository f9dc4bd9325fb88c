#include "moduleapplication.h"

#include "abort.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace {
ModuleApplication::ExceptionHandler& handler() {
    static ModuleApplication::ExceptionHandler h;
    return h;
}

void report(QObject* receiver, const std::exception& error) {
    if (handler()) {
        handler()(receiver, error);
        return;
    }
    // Before DBSync there is no error dialog: the platform's plain message box.
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromUtf8(error.what()));
}
} // namespace

ModuleApplication::ModuleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ModuleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const orvix::data::Abort&) {
        // refused quietly: the user was already told why
    } catch (const std::exception& error) {
        try {
            report(receiver, error);
        } catch (const std::exception& nested) {
            std::fprintf(stderr, "orvix_reinf: %s\n(while reporting: %s)\n", nested.what(),
                         error.what());
        }
    }
    return false;
}

void ModuleApplication::setExceptionHandler(ExceptionHandler h) {
    handler() = std::move(h);
}

void ModuleApplication::clearExceptionHandler() {
    handler() = nullptr;
}

QString ModuleApplication::missingDisplayReason() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("Não há display gráfico (DISPLAY/WAYLAND_DISPLAY vazios): execute sob "
                          "xvfb-run, defina QT_QPA_PLATFORM=offscreen, ou use a linha de comando "
                          "sem telas.");
}

QApplication* ModuleApplication::ensure() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    if (QCoreApplication::instance() || !missingDisplayReason().isEmpty())
        return nullptr;
    static int argc = 1;
    static char name[] = "orvix_reinf";
    static char* argv[] = {name, nullptr};
    auto* app = new ModuleApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false); // the module never ends the host's loop
    return app;
}
