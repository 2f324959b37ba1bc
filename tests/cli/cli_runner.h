// Starts quarvane-cli as a separate program (no shell): arguments, folder, environment and
// standard input chosen by the test, standard output and error caught in files of their own.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/file_testing.h"

struct cliRun {
    int status = -1;         // the exit status, or 128 + the signal that ended the program
    int signal = 0;          // the signal that ended it, 0 when it exited
    std::string out;
    std::string err;
};

struct cliLaunch {
    std::vector<std::string> args;
    std::string directory;                                        // where it runs
    std::vector<std::pair<std::string, std::string>> environment; // set for it only
    std::string input;                                            // its standard input
    // Standard error to this file (a terminal, say) instead of a file of the runner's.
    std::string errorDevice;
};

class cliProcess {
public:
    explicit cliProcess(const cliLaunch& launch)
    {
        const std::string inPath = streams_.file("stdin");
        writeFile(inPath, launch.input);
        std::vector<std::string> all{QUARVANE_CLI};
        all.insert(all.end(), launch.args.begin(), launch.args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outPath = streams_.file("stdout");
        const std::string errPath = launch.errorDevice.empty() ? streams_.file("stderr") : launch.errorDevice;
        pid = ::fork();
        if (pid == 0) {
            // Only calls that are safe between fork and exec.
            const int in = ::open(inPath.c_str(), O_RDONLY);
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0600);
            if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
                ::_exit(126);
            if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) ::_exit(126);
            for (const auto& [name, value] : launch.environment) ::setenv(name.c_str(), value.c_str(), 1);
            // Whatever the test runner ignores, the program starts with the usual dispositions.
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            ::execv(QUARVANE_CLI, argv.data());
            ::_exit(127);
        }
        if (pid < 0) ADD_FAILURE() << "cannot start " << QUARVANE_CLI;
    }
    ~cliProcess()
    {
        if (pid > 0 && !done_) {
            ::kill(pid, SIGKILL);
            int wstatus = 0;
            ::waitpid(pid, &wstatus, 0);
        }
    }
    cliProcess(const cliProcess&) = delete;
    cliProcess& operator=(const cliProcess&) = delete;

    // Waits for the end; a program still running after the limit is killed and fails the test.
    cliRun wait(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        cliRun run;
        if (pid <= 0) return run;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int wstatus = 0;
        while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "quarvane-cli still runs after " << limit.count() << " s";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wstatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        done_ = true;
        run.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + run.signal;
        run.out = readFile(streams_.path / "stdout");
        run.err = readFile(streams_.path / "stderr");
        return run;
    }

    pid_t pid = -1;

private:
    TempDir streams_;
    bool done_ = false;
};

// Reads what the process writes to the pseudo-terminal whose master is given until the process
// ends (or `seconds` pass), then what is left; closes the master and gives the process's wait
// status (the process is then waited for).
inline std::string readTerminalUntilExit(int master, cliProcess& process, int seconds, int& wstatus)
{
    std::string shown;
    char buffer[4096];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    wstatus = 0;
    while (::waitpid(process.pid, &wstatus, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    process.pid = -1;   // already waited for
    return shown;
}

inline cliRun runCli(const cliLaunch& launch)
{
    cliProcess process(launch);
    return process.wait();
}

inline cliRun runCli(const TempDir& folder, const std::vector<std::string>& args)
{
    return runCli(cliLaunch{args, folder.path.string(), {}, {}, {}});
}
