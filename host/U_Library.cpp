// The module's entry points: exactly these three functions leave the shared library.

#include "host/modulelifecycle.h"

#define ORVIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
__attribute__((constructor)) void libraryLoaded() {
    ModuleLifecycle::load();
}
} // namespace

ORVIX_EXPORT void DBSync(void* /*ignored*/, pg_conn* handle, void* /*ignored*/) {
    ModuleLifecycle::dbSync(handle);
}

ORVIX_EXPORT void Ex_F_ApuracaoReinf(void* /*ignored*/, bool modal) {
    ModuleLifecycle::openAssessmentList(modal);
}

ORVIX_EXPORT void LibExit() {
    ModuleLifecycle::exit();
}
