#pragma once

#include <QApplication>

// The module's application object when the host brings none. The module's windows catch
// their own errors (ErrorBoundary), as they must when the host owns the application object;
// this one only adds a last net for an event handler of a plain Qt widget.
class ModuleApplication : public QApplication {
    Q_OBJECT
public:
    ModuleApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Why no GUI can be created in this process (no display and no platform chosen), or empty.
    static QString missingDisplayReason();
    // The application object, created first when the process has none; nullptr without a display.
    static QApplication* ensure();
};
