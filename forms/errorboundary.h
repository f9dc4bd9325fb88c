#pragma once

// Exceptions never cross Qt: every slot and event handler of the module's windows ends in
// ErrorBoundary, which routes the error to the installed route (the error dialog once the
// module is synchronised), whoever owns the application object. A silent Abort shows nothing.

#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class ErrorBoundary {
public:
    using Route = std::function<void(QObject* sender, const std::exception& error)>;

    static void setRoute(Route route);
    static void clearRoute();

    // Shows the exception being handled (call it inside a catch block); never throws.
    static void reportCurrent(QObject* sender) noexcept;
    static void report(QObject* sender, std::exception_ptr error) noexcept;

    // Runs `action`; what it throws is reported instead of leaving.
    template <class Action> static void run(QObject* sender, Action&& action) noexcept {
        try {
            std::forward<Action>(action)();
        } catch (...) {
            reportCurrent(sender);
        }
    }
};

// A slot for QObject::connect that runs `slot` inside the boundary; the slot may take the
// signal's arguments or none.
template <class Slot> auto guardedSlot(QObject* context, Slot slot) {
    return [context, slot = std::move(slot)](auto&&... args) mutable {
        ErrorBoundary::run(context, [&] {
            if constexpr (std::is_invocable_v<Slot&, decltype(args)...>)
                slot(std::forward<decltype(args)>(args)...);
            else
                slot();
        });
    };
}
