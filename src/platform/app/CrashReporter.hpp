#pragma once
// The crash reporter: handles the errors that nothing else catches, writes a report and sends it.
//
// One reporter is active at a time (the one made last). The application host hands it every
// error that escapes a frame (AppHost::exec), the process entry every error that escapes the
// start-up, and another thread (the boot worker's guard) hands its error over with
// uncaughtError, which passes it to the main thread. The report is always made on the main
// thread, in this order:
//  1. the error message is composed (the error's text, after the file it came from when the code
//     that ran it noted one with core::ErrorOrigin, and the stack at the point of handling);
//  2. the custom-data hook is called once with the reporter; it adds files to the report
//     (addFile) and may tell the player;
//  3. the report is packed into a ZIP archive: "report.txt" (session id, local time, error,
//     stack) followed by the hook's files, written to the report folder ("crashes" beside the
//     program) as <session id>.zip;
//  4. when an upload server is set (the environment variable PELLMOOR_CRASH_HOST, "host[:port]",
//     read at construction), the archive is sent by HTTP POST to the endpoint path on it, as the
//     file field "report" of a multipart form with the fields "session" and "error";
//  5. the process ends with exit code 1.
// What happens to the report (written, sent, failed) is written to the standard error stream.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::app {

class CrashReporter {
public:
    using Hook = std::function<void(CrashReporter&)>;
    using File = std::pair<std::string, std::vector<std::uint8_t>>;

    /// A reporter whose session id is built from the product title; it becomes the active one.
    explicit CrashReporter(const std::string& productTitle);
    /// Stops being the active reporter.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    const std::string& sessionId() const { return sessionId_; }

    /// The path of the report endpoint on the upload server ("/crashreport/index.php").
    void setEndpoint(std::string path) { endpoint_ = std::move(path); }
    const std::string& endpoint() const { return endpoint_; }
    void setCustomDataHook(Hook hook) { hook_ = std::move(hook); }

    /// Adds a file to the report being made (a file of the same name is replaced).
    void addFile(const std::string& name, std::vector<std::uint8_t> bytes);
    void addFile(const std::string& name, std::string_view text);
    const std::vector<File>& files() const { return files_; }
    /// The composed error message of the report being made.
    const std::string& errorMessage() const { return message_; }

    /// Folder the archives are written to; "crashes" beside the program unless changed.
    std::string reportFolder;
    /// "host[:port]" of the upload server; empty: reports are not sent.
    std::string uploadHost;
    /// Ends the process after a report; by default flushes the standard streams and exits at once.
    std::function<void(int)> exitProcess;
    static constexpr int EXIT_CODE = 1;

    /// Makes the report of an error (steps 1 to 4) and returns the archive's path (empty when it
    /// could not be written). Main thread. The process goes on.
    std::string report(std::exception_ptr error);
    /// report, then exitProcess(EXIT_CODE). Main thread. A second error raised while a report
    /// is being made ends the process at once.
    void handle(std::exception_ptr error);

    /// The active reporter, or null.
    static CrashReporter* active();
    /// An error that nothing else caught, from any thread. On the main thread the active
    /// reporter handles it at once (rethrown when none is active); from another thread it is
    /// handed to the main thread (MainThread::post) and handled at the start of its next frame,
    /// and this call returns.
    static void uncaughtError(std::exception_ptr error);

    /// The text of an error: what() of a standard exception, else "Unknown error"; after the
    /// file noted for it (core::ErrorOrigin) and ": " when one was.
    static std::string describe(std::exception_ptr error);
    /// The calling thread's stack, one frame a line.
    static std::string stackText();

private:
    std::string composeReportText(const std::string& stack) const;
    void upload(const std::vector<std::uint8_t>& archive, const std::string& fileName);

    std::string sessionId_;
    std::string endpoint_;
    Hook hook_;
    std::vector<File> files_;
    std::string message_;
    std::string time_;
    bool reporting_ = false;
};

}  // namespace platform::app
