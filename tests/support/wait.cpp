/*
 * Polls a condition until it holds or a deadline passes. At the deadline it records a non-fatal
 * gtest failure and returns false, so the caller decides whether to go on.
 */
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvix::test {

bool waitUntil(const std::function<bool()>& condition, const std::string& what,
               std::chrono::milliseconds timeout, const std::function<void()>& between) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline. A condition that is already true returns
        // at once even with a zero timeout, and one more check always follows the last pause.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "gave up after " << timeout.count() << " ms waiting for: " << what;
            return false;
        }
        // A supplied between replaces the pause entirely, so it has to wait or make progress
        // itself, or the loop spins.
        if (between)
            between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // polling step
    }
}

} // namespace orvix::test
