/*
 * Builds a run folder for a program and runs it there as a forked child with a changed
 * environment, an optional file-size limit and redirected output streams. The constructor puts the
 * program into the folder, linkBeside adds neighbouring entries, and run forks, polls for the
 * child's end against a deadline and reads both output files back. The output is read only after
 * the child has been reaped, so the files are complete when they are read.
 */
#include "harness/ChildProgram.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace harness {

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string childOutput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ChildProgram::ChildProgram(const fs::path& program, fs::path folder, std::string name)
    : program_(program), folder_(std::move(folder)), name_(name.empty() ? program.filename().string() : std::move(name)) {
    std::error_code ec;
    // When the hard link fails (across file systems, for example) a copy is made instead; with no
    // error_code passed, a failed copy throws.
    fs::create_hard_link(program_, folder_ / name_, ec);
    if (ec) fs::copy_file(program_, folder_ / name_);
}

// Each name that exists beside the program becomes a symlink in the run folder; create_symlink
// throws if the link is already there, so linking the same name twice fails.
void ChildProgram::linkBeside(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (fs::exists(program_.parent_path() / name)) fs::create_symlink(program_.parent_path() / name, folder_ / name);
}

ProgramRun ChildProgram::run(const std::map<std::string, std::string>& environment, std::vector<std::string> args,
                             std::chrono::seconds timeout) const {
    std::vector<std::string> env;
    // Inherited variables named in `environment` are dropped, so an entry with a value replaces
    // the variable and an entry with an empty value removes it: {"HOME", ""} leaves no HOME at
    // all.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        if (!value.empty()) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    // These pointers point into `env` and `args`, which stay in scope until execve has replaced
    // the child.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string path = (folder_ / name_).string();
    // argv[0] is the path inside the run folder, not the path of the program itself.
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    const std::string dir = folder_.string();
    const std::optional<rlimit> fileSize =
        fileSizeLimit_ ? std::optional<rlimit>(rlimit{*fileSizeLimit_, *fileSizeLimit_}) : std::nullopt;

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The exit codes 126 (open or chdir failed), 125 (setrlimit failed) and 127 (execve
        // failed) tell these failures apart in exitCode.
        if (out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
        // The program meets the file-size limit as it would from a shell: a write past it stops
        // the program unless the program itself says otherwise, whatever the test process does.
        ::signal(SIGXFSZ, SIG_DFL);
        if (fileSize && ::setrlimit(RLIMIT_FSIZE, &*fileSize) != 0) ::_exit(125);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ProgramRun r;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // WNOHANG returns at once, so the loop polls every 20 ms until the child ends or the
        // deadline passes.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end within the time limit";
            // A status of -1 marks a timed-out run and leaves exitCode at -1000.
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.status = status;
    // A signal death is stored negated: a child ended by SIGKILL (9) gives an exitCode of -9.
    if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (status != -1 && WIFSIGNALED(status)) r.exitCode = -WTERMSIG(status);
    r.out = childOutput(outFile);
    r.err = childOutput(errFile);
    return r;
}

}  // namespace harness
