#pragma once
// Conditions raised as text: the exception carries exactly the text of the condition. A text
// may hold any byte (a damaged file can put a NUL into a name); `what` shows such a byte as
// "\0" so that the message is never cut short, while `text` keeps it as it is.

#include <stdexcept>
#include <string>

namespace platform::core {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(visible(text)), text_(text) {}
    const std::string& text() const { return text_; }

private:
    static std::string visible(const std::string& text) {
        if (text.find('\0') == std::string::npos) return text;
        std::string shown;
        for (const char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return shown;
    }

    std::string text_;
};

}  // namespace platform::core
