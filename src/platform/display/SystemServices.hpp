#pragma once
// Services of the operating system: the command line, the program's path and folder, ending
// the process, the memory in use, opening a web address in the browser.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::display {

class SystemServices {
public:
    /// Records the process's command line (called once by the process entry).
    static void setCommandLine(int argc, const char* const* argv);
    /// The command-line arguments, without the program path.
    static std::vector<std::string> arguments();
    /// The absolute path of the program's executable.
    static std::string programPath();
    /// The absolute path of the folder that holds the executable, without a trailing "/".
    static std::string applicationDirectory();

    /// Ends the program with the code: through the handler when one is set (the application
    /// host ends its event loop), else by ending the process.
    static void exit(int code);
    static void setExitHandler(std::function<void(int)> handler);

    /// Bytes of heap memory in use.
    static std::size_t memoryInUse();

    /// Opens the address in the system's web browser; false when that failed. The target
    /// ("_blank" and the like) does not matter on the desktop.
    static bool openURL(const std::string& url, const std::string& target = "_blank");
};

}  // namespace platform::display
