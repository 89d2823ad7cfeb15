// Process entry of the game: the class set-up has run as static initialisation; the
// application entry starts the program. An error that escapes the start-up goes to the crash
// reporter once it exists (which reports it and ends the process with exit code 1); before that
// its stack and text go to the console, a message box titled "Error" shows the text, and the
// process ends with exit code -1.

#include <cstdio>
#include <exception>
#include <string>

#include "game/ApplicationMain.hpp"
#include "platform/app/AppWindow.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/display/SystemServices.hpp"

int main(int argc, char** argv) {
    platform::display::SystemServices::setCommandLine(argc, argv);
    try {
        ApplicationMain::main();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (platform::app::CrashReporter::active()) platform::app::CrashReporter::uncaughtError(error);
        const std::string text = platform::app::CrashReporter::describe(error);
        std::fprintf(stderr, "Error: %s\nStack where the error was handled:\n%s", text.c_str(),
                     platform::app::CrashReporter::stackText().c_str());
        std::fflush(stderr);
        ApplicationMain::release();
        platform::app::AppWindow::alertWithoutWindow(text, "Error");
        return -1;
    }
    return 0;
}
