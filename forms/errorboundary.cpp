#include "forms/errorboundary.h"

#include "datalayer/abort.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <stdexcept>

namespace {

ErrorBoundary::Route& route() {
    static ErrorBoundary::Route installed;
    return installed;
}

void show(QObject* sender, const std::exception& error) {
    if (route()) {
        route()(sender, error);
        return;
    }
    // Before the module is synchronised there is no error dialog: the plain message box.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::critical(nullptr, QStringLiteral("Erro"), QString::fromUtf8(error.what()));
    else
        std::fprintf(stderr, "orvix_reinf: %s\n", error.what());
}

} // namespace

void ErrorBoundary::setRoute(Route r) {
    route() = std::move(r);
}

void ErrorBoundary::clearRoute() {
    route() = nullptr;
}

void ErrorBoundary::reportCurrent(QObject* sender) noexcept {
    report(sender, std::current_exception());
}

void ErrorBoundary::report(QObject* sender, std::exception_ptr error) noexcept {
    if (!error)
        return;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const orvix::data::Abort&) {
            // refused quietly: the user was already told why
        } catch (const std::exception& e) {
            show(sender, e);
        } catch (...) {
            show(sender, std::runtime_error("Erro desconhecido"));
        }
    } catch (const std::exception& nested) {
        // the route itself failed (the error dialog guards its own query; this is the last net)
        std::fprintf(stderr, "orvix_reinf: %s\n", nested.what());
    } catch (...) {
        std::fprintf(stderr, "orvix_reinf: erro ao mostrar um erro\n");
    }
}
