#pragma once

// Tests wait for a condition, never for a time: the deadline only bounds a wait that went wrong.

#include <chrono>
#include <functional>
#include <string>

namespace orvix::test {

// Checks `condition` until it holds, running `between` after each miss (by default a pause of
// a few milliseconds; screen tests pass one that runs the event loop). When `timeout` passes
// first the running test fails with `what` and the function returns false.
bool waitUntil(const std::function<bool()>& condition, const std::string& what,
               std::chrono::milliseconds timeout = std::chrono::seconds(30),
               const std::function<void()>& between = {});

} // namespace orvix::test
