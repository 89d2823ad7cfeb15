#pragma once
// The file an error came from, kept beside the error rather than in its text, so code that
// catches the error sees the text its raiser gave. A host that runs the code of a file (the
// level-script host) notes the file while an error passes through it; the crash reporter asks
// for it when it reports that error. Only the error noted last is kept.

#include <exception>
#include <string>

namespace platform::core {

class ErrorOrigin {
public:
    ErrorOrigin() = delete;

    /// Inside a catch block: notes `file` for the error being handled, unless a file is noted for
    /// that error already (the innermost file, when files run one another, is kept).
    static void note(const std::string& file);
    /// The file noted for `error`; empty when none was.
    static std::string of(const std::exception_ptr& error);
    /// Forgets the noted error.
    static void clear();
};

}  // namespace platform::core
