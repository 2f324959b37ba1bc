// quarvane-cli --pave under mpirun: the same files as one process, limits, stops and deaths.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_testing.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// mpirun on the PATH, or empty.
std::string mpirunPath() {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "mpirun";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

struct finished {
    int status = -1;                      // exit status, or 128 + the signal
    double seconds = 0;
    std::string out, err;
};

// A program started in a folder (no shell), its standard output and error in files there.
class process {
public:
    process(const std::vector<std::string>& args, const fs::path& dir) : dir_(dir) {
        std::vector<std::string> all = args;
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        start_ = clock_type::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int i = ::open("/dev/null", O_RDONLY);
            if (o < 0 || e < 0 || i < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::dup2(i, 0) < 0) ::_exit(126);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~process() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            int w = 0;
            ::waitpid(pid_, &w, 0);
        }
    }
    process(const process&) = delete;
    process& operator=(const process&) = delete;
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] double since() const { return std::chrono::duration<double>(clock_type::now() - start_).count(); }

    finished wait(double limitSeconds) {
        finished f;
        int w = 0;
        const auto until = clock_type::now() + std::chrono::duration<double>(limitSeconds);
        while (::waitpid(pid_, &w, WNOHANG) == 0) {
            if (clock_type::now() > until) {
                ADD_FAILURE() << "still running after " << limitSeconds << " s";
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &w, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        done_ = true;
        f.seconds = since();
        f.status = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
        f.out = readFile(dir_ / "stdout");
        f.err = readFile(dir_ / "stderr");
        return f;
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    bool done_ = false;
    clock_type::time_point start_;
};

// The quarvane-cli processes of one job whose rank is not 0, found by the folder they run in.
std::vector<pid_t> workerRanks(const fs::path& dir) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        if (fs::read_symlink(entry.path() / "cwd", error) != dir || error) continue;
        if (fs::read_symlink(entry.path() / "exe", error).filename() != "quarvane-cli" || error) continue;
        const std::string environ = readFile(entry.path() / "environ");
        if (environ.find("OMPI_COMM_WORLD_RANK=") != std::string::npos &&
            environ.find(std::string("OMPI_COMM_WORLD_RANK=0") + '\0') == std::string::npos)
            found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

// The JSON output less its time.
std::string withoutTime(const std::string& json) {
    const std::size_t at = json.find("\"time_s\"");
    return at == std::string::npos ? json : json.substr(0, at);
}

class MpiPaving : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef QUARVANE_WITH_MPI
        GTEST_SKIP() << "this build has no MPI (libopenmpi-dev was not found): nothing to run across processes";
#endif
        mpirun = mpirunPath();
        if (mpirun.empty()) GTEST_SKIP() << "mpirun is not on the PATH (Debian: openmpi-bin): the MPI tests do not run";
        // Open MPI refuses root unless told; the test jobs of CI run as root.
        ::setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
        ::setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
        // Open MPI's plug-ins keep memory to the end and are unloaded by then, so no suppression
        // can name them: under a sanitizer the processes of the job run without the leak check
        // (address and undefined-behaviour checks stay on).
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
        ::setenv("QUARVANE_MPI_STATS", "1", 1);
    }

    // The problem copied into a fresh folder of its own.
    fs::path place(const std::string& name, const std::string& text) {
        dirs.emplace_back(std::make_unique<TempDir>());
        const fs::path dir = dirs.back()->path;
        writeFile(dir / name, text);
        return dir;
    }

    std::vector<std::string> underMpi(int processes, const std::vector<std::string>& args) const {
        std::vector<std::string> all{mpirun, "--oversubscribe", "-np", std::to_string(processes), QUARVANE_CLI};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    std::string mpirun;
    std::vector<std::unique_ptr<TempDir>> dirs;
};

const std::string RING = readFile(fs::path(QUARVANE_EXAMPLES) / "ring2.csp");
// 63 x 63 zeros, each one proven, spread over several chunks.
const std::string SINES =
    "Input variables\nx in [-100,100]\ny in [-100,100]\nOutput variables\nConstraints\nsin(x) = 0\nsin(y) = 0\nEnd\n";
const std::string NONE = readFile(fs::path(QUARVANE_EXAMPLES) / "infeasible.csp");

TEST_F(MpiPaving, SameFilesAndJsonAsOneProcess) {
    struct row {
        const char* what;
        const std::string* problem;
        std::vector<std::string> args;
        int status;
        bool spread;                      // chunks went to other processes
    };
    const std::vector<row> rows = {
        {"ring, Newton and worklist", &RING, {"--eps", "2e-4"}, 0, true},
        {"ring, sweep", &RING, {"--eps", "2e-4", "--schedule", "sweep"}, 0, true},
        {"many proven solutions", &SINES, {"--eps", "1e-6"}, 0, true},
        {"a box limit inside a chunk", &RING, {"--eps", "1e-4", "--max-boxes", "23456"}, 3, true},
        {"a box limit, sweep", &RING, {"--eps", "1e-4", "--max-boxes", "40001", "--schedule", "sweep"}, 3, true},
        {"no solution", &NONE, {}, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path one = place("p.csp", *r.problem);
        const fs::path many = place("p.csp", *r.problem);
        std::vector<std::string> args{"--pave", "p.csp", "--format", "json"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        std::vector<std::string> alone{QUARVANE_CLI};
        alone.insert(alone.end(), args.begin(), args.end());
        alone.insert(alone.end(), {"--threads", "2"});
        std::vector<std::string> spread = args;
        spread.insert(spread.end(), {"--threads", "1"});
        const finished a = process(alone, one).wait(60);
        const finished b = process(underMpi(3, spread), many).wait(60);
        EXPECT_EQ(a.status, r.status) << a.err;
        EXPECT_EQ(b.status, r.status) << b.err;
        const std::string pav = readFile(one / "p.pav");
        EXPECT_FALSE(pav.empty());
        EXPECT_TRUE(pav == readFile(many / "p.pav"));
        EXPECT_EQ(withoutTime(a.out), withoutTime(b.out));
        if (r.spread) {
            EXPECT_NE(b.err.find("3 processes"), std::string::npos) << b.err;
            EXPECT_EQ(b.err.find(" 0 messages"), std::string::npos) << b.err;
        }
    }
}

// A paving long enough to be stopped while every process works.
const std::vector<std::string> LONG = {"--pave", "p.csp", "--eps", "1e-6", "--threads", "1"};

TEST_F(MpiPaving, TimeoutEndsEveryProcessAsOneProcessWould) {
    const fs::path dir = place("p.csp", RING);
    std::vector<std::string> args = LONG;
    args.insert(args.end(), {"--timeout", "0.5"});
    const finished f = process(underMpi(3, args), dir).wait(20);
    EXPECT_EQ(f.status, 3) << f.err;
    EXPECT_LT(f.seconds, 4.0);
    const std::string pav = readFile(dir / "p.pav");
    EXPECT_NE(pav.find("status=incomplete"), std::string::npos) << pav.substr(0, 300);
    EXPECT_NE(pav.find("\nunexplored "), std::string::npos);
}

// SIGTERM or SIGINT to mpirun ends every process (mpirun waits a second before it kills those
// still there); the file of an earlier paving stays whole, and no scratch file is left.
TEST_F(MpiPaving, SignalToMpirunEndsTheRunAndKeepsTheFile) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const fs::path dir = place("p.csp", RING);
        writeFile(dir / "p.pav", "an earlier paving\n");
        process job(underMpi(3, LONG), dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(workerRanks(dir).size(), 2u) << "the job has not started its workers";
        const double sent = job.since();
        ::kill(job.pid(), sig);
        const finished f = job.wait(20);
        EXPECT_NE(f.status, 0);
        EXPECT_LT(f.seconds - sent, 2.0);
        EXPECT_EQ(readFile(dir / "p.pav"), "an earlier paving\n");
        EXPECT_TRUE(workerRanks(dir).empty());
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".p.pav"), std::string::npos) << entry.path();
    }
}

// A worker killed ends the run: mpirun names the signal and fails; nothing is written.
TEST_F(MpiPaving, KilledWorkerEndsTheRun) {
    const fs::path dir = place("p.csp", RING);
    writeFile(dir / "p.pav", "an earlier paving\n");
    process job(underMpi(3, LONG), dir);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::vector<pid_t> workers = workerRanks(dir);
    ASSERT_EQ(workers.size(), 2u) << "the job has not started its workers";
    const double sent = job.since();
    ::kill(workers.front(), SIGKILL);
    const finished f = job.wait(20);
    EXPECT_NE(f.status, 0);
    EXPECT_LT(f.seconds - sent, 3.0);
    EXPECT_NE(f.err.find("signal 9"), std::string::npos) << f.err;
    EXPECT_EQ(f.out.find("complete"), std::string::npos) << f.out;
    EXPECT_EQ(readFile(dir / "p.pav"), "an earlier paving\n");
}

}  // namespace

namespace {

// Started as one of several processes, what cannot run across them says so with status 2: a
// build without MPI refuses a paving, a build with it anything but a paving. Needs no mpirun:
// the launcher's variable alone says how many processes it started.
TEST(MpiLaunch, RefusesWhatCannotRunAcrossProcesses) {
    TempDir dir;
    writeFile(dir.path / "p.csp", RING);
    ::setenv("OMPI_COMM_WORLD_SIZE", "3", 1);
#ifdef QUARVANE_WITH_MPI
    const std::vector<std::string> args{QUARVANE_CLI, "p.csp"};
    const char* expected = "only --pave runs across several processes";
#else
    const std::vector<std::string> args{QUARVANE_CLI, "--pave", "p.csp"};
    const char* expected = "this build has no MPI";
#endif
    const finished f = process(args, dir.path).wait(20);
    ::unsetenv("OMPI_COMM_WORLD_SIZE");
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find(expected), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(dir.path / "p.pav"));
    EXPECT_FALSE(fs::exists(dir.path / "p.sol"));
}

}  // namespace
