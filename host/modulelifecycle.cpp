/*
 * Implements the module's load, database sync, screen opening and exit over shared globals: a
 * hidden owner window that parents the global dialogs, the data module, and a flag saying whether
 * this module created the application object. load must run before dbSync and openAssessmentList,
 * since they use DataModule_Library and the owner window. exit empties each global before deleting
 * its object and deletes the application last, and only when this module made it.
 */
#include "host/modulelifecycle.h"

#include "forms/C_PesquisaGlobal5.h"
#include "forms/errorboundary.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "host/moduleapplication.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "routines/U_Orvix.h"

#include <QEventLoop>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <libpq-fe.h>

namespace {

// The module's own hidden top-level window: owner of its dialogs.
QPointer<QWidget> ownerWindow;
// Set by load when the application object is a ModuleApplication, so exit deletes only an
// application this module made and never the host's.
bool createdApplication = false;

void ensureOwnerWindow() {
    // Needs a QApplication and not just a QCoreApplication, because widgets can't exist otherwise.
    // Without one, ownerWindow stays null and load creates no dialogs.
    if (!ownerWindow && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ownerWindow = new QWidget(nullptr, Qt::Tool);
        ownerWindow->setObjectName(QStringLiteral("OrvixModuleWindow"));
    }
}

// Empties a global before its object goes, so nothing reaches a half-destroyed object.
template <class T> void release(T*& global) {
    T* object = global;
    global = nullptr;
    delete object;
}

void installErrorRouting() {
    ErrorBoundary::setRoute([](QObject* sender, const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
    });
}

// Accepts only a whole integer string. "3" gives 3, while "3x" (1 of 2 characters used), an empty
// string or an overflowing value gives Portuguese. An in-range-looking but unknown number such as
// 7 passes through and is clamped later by setActiveLanguage.
int languageFrom(const std::string& text) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        return used == text.size() ? value : LanguageDispatcher::Portuguese;
    } catch (...) {
        return LanguageDispatcher::Portuguese;
    }
}

void runModal(QWidget* screen) {
    screen->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop quits on either destruction or hiding, so both a screen that deletes itself on
    // close and one that merely hides end the wait.
    QObject::connect(screen, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct CloseWatcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    screen->installEventFilter(&watcher);
    const QPointer<QWidget> shown = screen;
    screen->show();
    // Its show handler runs the event loop: a screen closed (or destroyed) meanwhile asked the
    // loop to quit before it ran, and waiting now would wait for ever on no window.
    if (shown && shown->isVisible())
        loop.exec();
    if (shown)
        shown->removeEventFilter(&watcher);
}

} // namespace

namespace ModuleLifecycle {

QString shortDateFormat() {
    return QStringLiteral("dd/MM/yyyy");
}

void load() {
    ModuleApplication::ensure();
    createdApplication = qobject_cast<ModuleApplication*>(QCoreApplication::instance()) != nullptr;
    ensureOwnerWindow();
    // Guarded by F_Erro so a second load doesn't create a second set of dialogs.
    if (ownerWindow && !F_Erro) {
        F_PesquisaGlobal = new TF_PesquisaGlobal(ownerWindow);
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ownerWindow);
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(ownerWindow);
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(ownerWindow);
        F_Erro = new TF_Erro(ownerWindow);
    }
    if (!DataModule_Library)
        DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    // Dates the module turns into text without an explicit format use dd/mm/yyyy.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void dbSync(pg_conn* handle) {
    ensureOwnerWindow();
    installErrorRouting();
    auto& db = DataModule_Library->Database1;
    db.adoptHandle(handle);
    // The handle is adopted only while the session rows are read, and adopted again once the new
    // parameter list is in place.
    const std::string lines = LeParametrosSessao();
    db.detach();
    std::vector<std::string> params;
    for (std::size_t start = 0, end; start < lines.size(); start = end + 1) {
        end = lines.find('\n', start);
        params.push_back(lines.substr(start, end - start));
    }
    db.setParams(std::move(params));
    db.adoptHandle(handle);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageFrom(db.param("LANGUAGE")));
}

bool clocksTooFarApart(double serverDays, double localDays) {
    // 0.125 day is three hours. A difference of exactly 0.125 does not count as too far apart.
    return serverDays - 0.125 > localDays || serverDays + 0.125 < localDays;
}

void openAssessmentList(bool modal) {
    if (const QString reason = ModuleApplication::missingDisplayReason();
        !reason.isEmpty() || !ownerWindow) {
        std::fprintf(stderr, "orvix_reinf: %s\n",
                     (reason.isEmpty() ? QStringLiteral("sem aplicação gráfica") : reason)
                         .toUtf8()
                         .constData());
        return;
    }
    F_ApuracaoReinf = new TF_ApuracaoReinf(ownerWindow);
    if (!modal) {
        F_ApuracaoReinf->setAttribute(Qt::WA_DeleteOnClose);
        F_ApuracaoReinf->show();
        return;
    }
    // Held through a QPointer, so the deletes below delete nothing if the screen destroyed itself
    // during the modal loop.
    QPointer<TF_ApuracaoReinf> screen = F_ApuracaoReinf.data();
    try {
        const double server = DataHoraServidor().toDays();
        const double local = orvix::DateTime::now().toDays();
        if (clocksTooFarApart(server, local))
            QMessageBox::warning(
                ownerWindow, QStringLiteral("Aviso"),
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                QMessageBox::Ok);
        else
            runModal(screen);
    } catch (...) {
        // The screen is deleted on both paths, including when the server clock query throws, and
        // the exception then goes on to the caller.
        delete screen;
        throw;
    }
    delete screen;
}

void exit() {
    ErrorBoundary::clearRoute();
    // This guarded pointer is null once a modeless screen has closed and deleted itself, so the
    // delete then does nothing.
    delete F_ApuracaoReinf.data();
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_Erro);
    release(DataModule_Library);
    // The report lookup, like the rest, is owned by the module's window.
    F_PesquisaGlobal5Report = nullptr;
    // Deleting the owner window also deletes its remaining children, including the report lookup
    // that was only cleared above.
    delete ownerWindow.data();
    if (createdApplication) {
        delete QCoreApplication::instance();
        createdApplication = false;
    }
}

} // namespace ModuleLifecycle
