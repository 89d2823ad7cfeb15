#pragma once
// Conditions raised as text: the exception carries exactly the text of the condition.

#include <stdexcept>
#include <string>

namespace platform::core {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
    std::string text() const { return what(); }
};

}  // namespace platform::core
