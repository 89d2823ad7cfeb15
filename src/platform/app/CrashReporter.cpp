/*
 * Carries out the reporter declared beside it. Construction builds a session id from the product
 * title, the local time and 64 random bits, and registers the object in a process-wide atomic
 * pointer. uncaughtError moves an error to the main thread and gives it to the active reporter's
 * handle, which guards against re-entry, calls report and then exitProcess. report clears the
 * files of any earlier report and lets the hook add new ones. It then packs everything into a ZIP,
 * writes it whole to a free name in the report folder and, when a host is set, posts it as a
 * multipart form.
 */
#include "platform/app/CrashReporter.hpp"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/app/HttpPost.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/core/AtomicFile.hpp"
#include "platform/core/ErrorOrigin.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/LocalDateTime.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/app/ZipWriter.hpp"

namespace platform::app {

namespace {

// Holds the reporter made last; the destructor clears it only while it still points at that
// object.
std::atomic<CrashReporter*> activeReporter{nullptr};

// Fixed-width lowercase hex of the low digits*4 bits, filled from the right: hex(255, 4) gives
// "00ff"; higher bits are dropped.
std::string hex(std::uint64_t v, int digits) {
    static const char* const kDigits = "0123456789abcdef";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

// Zero-padded to two digits: 7 gives "07".
std::string two(int v) { return core::TextTools::lpad(std::to_string(v), 2, '0'); }

// The month is shown plus 1, so LocalDateTime counts months from 0; the text has the shape
// year-MM-DD hh:mm:ss.
std::string timeText(const core::LocalDateTime& t) {
    return std::to_string(t.year) + "-" + two(t.month + 1) + "-" + two(t.day) + " " + two(t.hours) + ":" +
           two(t.minutes) + ":" + two(t.seconds);
}

}  // namespace

// Takes at most 64 frames. When backtrace_symbols returns null, each frame is written as "?", and
// free on the null result does nothing.
std::string CrashReporter::stackText() {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    char** names = ::backtrace_symbols(frames, n);
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += "  ";
        text += names ? names[i] : "?";
        text += "\n";
    }
    std::free(names);
    return text;
}

namespace {

// Flushes every C output stream, then ends with _Exit, which runs no atexit handlers or static
// destructors.
void defaultExit(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

CrashReporter::CrashReporter(const std::string& productTitle)
    : reportFolder(display::SystemServices::applicationDirectory() + "/crashes"), exitProcess(&defaultExit) {
    std::random_device random;
    // Two 32-bit draws fill the 64 bits shown as the 16 hex digits at the end of the session id.
    const std::uint64_t bits = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    const core::LocalDateTime now = core::LocalDateTime::now();
    sessionId_ = productTitle + "_" + std::to_string(now.year) + two(now.month + 1) + two(now.day) + "-" +
                 two(now.hours) + two(now.minutes) + two(now.seconds) + "_" + hex(bits, 16);
    // Read only here; setting the variable later does not reach this reporter, though uploadHost
    // can still be assigned directly.
    if (const char* host = std::getenv("PELLMOOR_CRASH_HOST")) uploadHost = host;
    // The newest reporter replaces any earlier one as active.
    activeReporter.store(this);
}

CrashReporter::~CrashReporter() {
    CrashReporter* self = this;
    // Clears the active pointer only if it is still this reporter, so destroying an older reporter
    // leaves a newer one active.
    activeReporter.compare_exchange_strong(self, nullptr);
}

CrashReporter* CrashReporter::active() { return activeReporter.load(); }

void CrashReporter::addFile(const std::string& name, std::vector<std::uint8_t> bytes) {
    // Linear search by name; a repeated name keeps its first position but takes the new bytes.
    for (File& f : files_) {
        if (f.first == name) {
            f.second = std::move(bytes);
            return;
        }
    }
    files_.emplace_back(name, std::move(bytes));
}

void CrashReporter::addFile(const std::string& name, std::string_view text) {
    addFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string CrashReporter::describe(std::exception_ptr error) {
    if (!error) return "Unknown error";
    // The file the error came from, when the code that ran it noted one, goes first.
    const std::string origin = core::ErrorOrigin::of(error);
    const std::string prefix = origin.empty() ? "" : origin + ": ";
    try {
        // Rethrowing is the only way to reach the stored exception's what().
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return prefix + e.what();
    } catch (...) {
        return prefix + "Unknown error";
    }
}

std::string CrashReporter::composeReportText(const std::string& stack) const {
    std::string text;
    text += "Session: " + sessionId_ + "\n";
    text += "Time: " + time_ + "\n";
    text += "Error: " + message_ + "\n";
    text += "Stack where the error was handled:\n" + stack;
    return text;
}

std::string CrashReporter::report(std::exception_ptr error) {
    requireMainThread("CrashReporter::report");
    // Each report starts without files, so files added for an earlier report through the same
    // reporter are not packed again.
    files_.clear();
    time_ = timeText(core::LocalDateTime::now());
    message_ = describe(error);
    const std::string stack = stackText();
    std::fprintf(stderr, "Crash: %s\n", message_.c_str());

    // A hook that throws does not stop the report; its error is appended to the message, which the
    // report text and the upload's error field then carry.
    if (hook_) {
        try {
            hook_(*this);
        } catch (...) {
            message_ += "\n(The crash data hook failed: " + describe(std::current_exception()) + ")";
        }
    }

    ZipWriter zip;
    zip.add("report.txt", composeReportText(stack));
    for (const File& f : files_) {
        if (f.first == "report.txt") continue;   // the reporter's own file
        zip.add(f.first, f.second);
    }
    const std::vector<std::uint8_t> archive = zip.finish();
    const std::string fileName = sessionId_ + ".zip";

    std::string path;
    try {
        core::FileAccess::createDirectory(reportFolder);
        std::string candidate = reportFolder + "/" + fileName;
        // When the name is taken, tries <session id>-2.zip, -3.zip and so on until one is free.
        for (int n = 2; core::FileAccess::exists(candidate); ++n) {
            candidate = reportFolder + "/" + sessionId_ + "-" + std::to_string(n) + ".zip";
        }
        // Whole or not at all: a write cut short (a full disk, the file-size limit) leaves no
        // broken archive beside the message that says the report could not be written.
        core::AtomicFile::replace(candidate,
                                  std::string_view(reinterpret_cast<const char*>(archive.data()), archive.size()));
        path = candidate;
        std::fprintf(stderr, "Crash report written to %s\n", path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Crash report could not be written: %s\n", e.what());
    }
    // Runs even when writing the file failed; the upload names the archive by the session id
    // without any -n suffix.
    upload(archive, fileName);
    std::fflush(stderr);
    return path;
}

void CrashReporter::upload(const std::vector<std::uint8_t>& archive, const std::string& fileName) {
    if (uploadHost.empty()) return;
    try {
        const HttpPost::Address server = HttpPost::parseAddress(uploadHost);
        std::random_device random;
        // Sixteen random hex digits make the form boundary unlikely to occur inside the ZIP bytes.
        const std::string boundary = "----PellmoorCrashReport" + hex(random(), 8) + hex(random(), 8);
        std::string head;
        const auto field = [&](const std::string& name, const std::string& value) {
            head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
                    "\r\n";
        };
        field("session", sessionId_);
        field("error", message_);
        head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"report\"; filename=\"" + fileName +
                "\"\r\nContent-Type: application/zip\r\n\r\n";
        const std::string tail = "\r\n--" + boundary + "--\r\n";
        // Body layout: the session and error fields, the file part's header, the raw archive, then
        // the closing boundary ending in "--".
        std::vector<std::uint8_t> body(head.begin(), head.end());
        body.insert(body.end(), archive.begin(), archive.end());
        body.insert(body.end(), tail.begin(), tail.end());
        const HttpPost::Response answer =
            HttpPost::send(server, endpoint_, "multipart/form-data; boundary=" + boundary, body);
        // Any 2xx status counts as accepted; a bad host or network failure throws and is only
        // logged, so report goes on.
        if (answer.status >= 200 && answer.status < 300) {
            std::fprintf(stderr, "Crash report sent to %s\n", uploadHost.c_str());
        } else {
            std::fprintf(stderr, "Crash report was refused by %s: %s\n", uploadHost.c_str(), answer.statusLine.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Crash report could not be sent: %s\n", e.what());
    }
}

void CrashReporter::handle(std::exception_ptr error) {
    // reporting_ stays set for the whole of report, so a handle call made while it runs ends the
    // process without a second report.
    if (reporting_) {
        // An error while reporting: the report cannot be trusted to finish.
        std::fprintf(stderr, "Crash while reporting a crash: %s\n", describe(error).c_str());
        exitProcess(EXIT_CODE);
        // Reached only when exitProcess returns, as a replaced one may.
        return;
    }
    reporting_ = true;
    // Clears reporting_ on every way out, including report throwing or exitProcess returning, so a
    // later handle call reports again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{reporting_};
    report(error);
    exitProcess(EXIT_CODE);
}

void CrashReporter::uncaughtError(std::exception_ptr error) {
    if (!MainThread::isCurrent()) {
        // The exception_ptr is captured by value and keeps the error alive until the main thread
        // runs this call again.
        MainThread::post([error] { uncaughtError(error); });
        return;
    }
    CrashReporter* reporter = active();
    // With no active reporter the error is thrown again on the main thread for the caller to deal
    // with.
    if (!reporter) std::rethrow_exception(error);
    reporter->handle(error);
}

}  // namespace platform::app
