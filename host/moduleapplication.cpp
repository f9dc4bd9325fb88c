/*
 * Wraps QApplication so an exception escaping any event handler goes to ErrorBoundary instead of
 * unwinding through Qt's event delivery. It also creates that application on demand, only when the
 * process has none and a display or platform is set.
 */
#include "host/moduleapplication.h"

#include "forms/errorboundary.h"

#include <cstdlib>

ModuleApplication::ModuleApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ModuleApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorBoundary::reportCurrent(receiver);
    }
    // Reached only after an exception, so the event counts as unhandled.
    return false;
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
    // These are static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "orvix_reinf";
    static char* argv[] = {name, nullptr};
    auto* app = new ModuleApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false); // the module never ends the host's loop
    return app;
}
