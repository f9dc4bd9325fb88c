#pragma once

#include <exception>

namespace orvix::data {

// The silent refusal: raised after the user was already told why an action cannot go on.
// The module's exception routing shows nothing for it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace orvix::data
