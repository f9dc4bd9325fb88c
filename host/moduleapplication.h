#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The module's application object when the host brings none: it routes every exception that
// escapes an event handler to the installed handler instead of letting Qt terminate.
class ModuleApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject* receiver, const std::exception& error)>;

    ModuleApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static void setExceptionHandler(ExceptionHandler handler);
    static void clearExceptionHandler();

    // Why no GUI can be created in this process (no display and no platform chosen), or empty.
    static QString missingDisplayReason();
    // The application object, created first when the process has none; nullptr without a display.
    static QApplication* ensure();
};
