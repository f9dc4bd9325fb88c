#pragma once

#include <QString>

struct pg_conn;

// What the three exports do, step by step, kept apart from the C entry points so that the
// steps can be tested inside a test process as well as through the loaded library.
namespace ModuleLifecycle {

// Load block: application object (when the host has none), global dialogs, data module,
// the module's short date format.
void load();
// Binds Data_Base to the host's handle, consumes the host's session rows as the parameter
// list and selects the language. Database errors propagate to the caller.
void dbSync(pg_conn* handle);
// Opens the assessment list; modal runs check the clocks first and wait for the screen to close.
void openAssessmentList(bool modal);
// Releases the global objects; the host unloads the library next.
void exit();

// True when the server's and the workstation's clocks (day-based values) differ by more
// than 0.125 day.
bool clocksTooFarApart(double serverDays, double localDays);
// The module's short date format.
QString shortDateFormat();

} // namespace ModuleLifecycle
