// Runs quarvane-cli as a separate program on the golden problems and on the examples.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/interval_testing.h"

extern char** environ;

namespace {

struct cliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts quarvane-cli with the arguments (no shell), in the folder, standard streams to files.
cliRun runCli(const TempDir& folder, const std::vector<std::string>& args)
{
    const std::string outPath = folder.file(".stdout");
    const std::string errPath = folder.file(".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path.c_str());
    std::vector<std::string> all{QUARVANE_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    cliRun run;
    const int spawned = posix_spawn(&pid, QUARVANE_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << QUARVANE_CLI;
        return run;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

std::vector<std::string> filesIn(const TempDir& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::filesystem::path> problemsIn(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".csp") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

const std::string TIME_LINE = "computation time : 0 contraction in : ";

}  // namespace

TEST(Cli, GoldenProblemsGiveTheirFilesAndStatusByteForByte)
{
    const std::filesystem::path goldenDir = std::filesystem::path(QUARVANE_TEST_DATA) / "golden";
    const auto problems = problemsIn(goldenDir);
    ASSERT_GE(problems.size(), 10u);
    for (const auto& problem : problems) {
        const std::string stem = problem.stem().string();
        SCOPED_TRACE(stem);
        TempDir folder;
        std::filesystem::copy_file(problem, folder.path / problem.filename());
        const cliRun run = runCli(folder, {problem.filename().string()});
        const auto message = goldenDir / (stem + ".message");
        if (std::filesystem::exists(message)) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            const std::string want = readFile(message);
            ASSERT_GE(run.err.size(), want.size());
            EXPECT_EQ(run.err.substr(run.err.size() - want.size()), want);   // after the front end's echoes
            EXPECT_EQ(filesIn(folder), std::vector<std::string>{problem.filename().string()});
            continue;
        }
        const std::string lines = readFile(goldenDir / (stem + ".lines"));
        const bool none = lines.find("empty box") == 0;
        EXPECT_EQ(run.status, none ? 1 : 0);
        ASSERT_TRUE(startsWith(run.out, TIME_LINE)) << run.out;
        const std::size_t end = run.out.find('\n');
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(run.out.substr(end + 1), lines);
        EXPECT_EQ(readFile(folder.path / (stem + ".sol")), readFile(goldenDir / (stem + ".sol")));
        EXPECT_EQ(readFile(folder.path / problem.filename()), readFile(problem));
        EXPECT_EQ(filesIn(folder), (std::vector<std::string>{problem.filename().string(), stem + ".sol"}));
    }
}

TEST(Cli, EveryExampleRunsToAResult)
{
    const auto examples = problemsIn(QUARVANE_EXAMPLES);
    ASSERT_GE(examples.size(), 10u);
    for (const auto& example : examples) {
        const std::string stem = example.stem().string();
        SCOPED_TRACE(stem);
        TempDir folder;
        std::filesystem::copy_file(example, folder.path / example.filename());
        const cliRun run = runCli(folder, {example.filename().string()});
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << "\n" << run.err;
        EXPECT_TRUE(startsWith(run.out, TIME_LINE)) << run.out;
        EXPECT_EQ(run.err.find("ERREUR"), std::string::npos) << run.err;
        const std::string text = readFile(example);
        EXPECT_TRUE(startsWith(text, "//")) << "an example starts with a line that says what it shows";
        EXPECT_NE(text.find("\r\nInput variables\r\n"), std::string::npos);
        EXPECT_EQ(filesIn(folder), (std::vector<std::string>{example.filename().string(), stem + ".sol"}));
        // An example says in its first line whether it has a solution.
        const bool infeasible = text.substr(0, text.find('\n')).find("no solution") != std::string::npos;
        EXPECT_EQ(run.status, infeasible ? 1 : 0);
    }
}

TEST(Cli, OptionsAndUsage)
{
    TempDir folder;
    std::filesystem::copy_file(std::filesystem::path(QUARVANE_TEST_DATA) / "golden" / "g06_infeasible.csp",
                               folder.path / "p.csp");
    std::filesystem::copy_file(std::filesystem::path(QUARVANE_TEST_DATA) / "golden" / "g01_two_circles.csp",
                               folder.path / "q.csp");
    struct Case { std::vector<std::string> args; int status; const char* out; const char* err; };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: quarvane-cli", ""},
        {{"--version"}, 0, "quarvane-cli ", ""},
        {{}, 2, "", "no problem file"},
        {{"--lang", "de", "p.csp"}, 2, "", "bad language"},
        {{"--lang"}, 2, "", "needs a value"},
        {{"--precision", "x", "p.csp"}, 2, "", "bad precision"},
        {{"--precision", "-1", "p.csp"}, 2, "", "bad precision"},
        {{"--precision", "nan", "p.csp"}, 2, "", "bad precision"},
        {{"--precision", "0", "p.csp"}, 2, "", "bad precision"},
        {{"--precision", "1e-4x", "p.csp"}, 2, "", "bad precision"},
        {{"--fast", "p.csp"}, 2, "", "unknown option"},
        {{"p.csp", "q.csp"}, 2, "", "one problem file"},
        {{"p.txt"}, 2, "", "must end in .csp"},
        {{"missing.csp"}, 2, "", "missing.csp"},
        {{"--lang", "fr", "p.csp"}, 1, "computation time : 0 contraction in : ", "Boite vide"},
        {{"--lang", "en", "p.csp"}, 1, "computation time : 0 contraction in : ", ""},
        {{"--precision", "0.5", "q.csp"}, 0, "computation time : 0 contraction in : ", ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(startsWith(run.out, c.out)) << run.out;
        if (std::string(c.err) == "Boite vide") {
            EXPECT_NE(run.out.find("Boite vide: Il n'y a pas de solution dans ces domaines intervalles\n"),
                      std::string::npos);
        } else if (*c.err != '\0') {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
    }
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"p.csp", "p.sol", "q.csp", "q.sol"}));
}

TEST(CliPave, WritesThePavingFileAndPrintsTheClustersAsJson)
{
    TempDir folder;
    writeFile(folder.path / "c.csp", "Input variables\nx in [-2,2]\ny in [-2,2]\nConstraints\n"
                                     "x^2 + y^2 = 1\nx + y = 1\nProjected variables\nx\nEnd\n");
    const cliRun json = runCli(folder, {"--pave", "--format", "json", "--threads", "2", "c.csp"});
    EXPECT_EQ(json.status, 0) << json.err;
    for (const char* piece : {"\"status\": \"complete\"", "\"counts\": {\"inner\": 0, \"boundary\": 2, \"unexplored\": 0}",
                              "{\"label\": \"boundary\", \"box\": {\"x\": [", "\"clusters\": [", "\"boxes\": 1}",
                              "\"projections\": {\"x\": [[", "\"bisections\": 1,", "\"time_s\": "})
        EXPECT_NE(json.out.find(piece), std::string::npos) << piece << "\n" << json.out;
    const std::string pav = readFile(folder.path / "c.pav");
    EXPECT_TRUE(startsWith(pav, "paving schedule=sweep precision=0.001 tolerance=0.0001 variables=x,y status=complete "));
    EXPECT_EQ(std::count(pav.begin(), pav.end(), '\n'), 3);
    EXPECT_NE(pav.find("\nboundary ["), std::string::npos);

    const cliRun limited = runCli(folder, {"--pave", "--eps", "1e-9", "--max-boxes", "1", "c.csp"});
    EXPECT_EQ(limited.status, 3);
    EXPECT_TRUE(startsWith(limited.out, "paving incomplete (stopped by max-boxes): 0 inner, 1 boundary, ")) << limited.out;
    EXPECT_NE(readFile(folder.path / "c.pav").find("status=incomplete"), std::string::npos);

    struct Case { std::vector<std::string> args; const char* err; };
    const Case cases[] = {
        {{"--pave", "--eps", "0", "c.csp"}, "bad precision"},
        {{"--pave", "--eps", "inf", "c.csp"}, "bad precision"},
        {{"--pave", "--threads", "0", "c.csp"}, "bad thread count"},
        {{"--pave", "--max-boxes", "-1", "c.csp"}, "bad box count"},
        {{"--pave", "--timeout", "soon", "c.csp"}, "bad timeout"},
        {{"--pave", "--format", "xml", "c.csp"}, "bad format"},
        {{"--pave", "--schedule", "random", "c.csp"}, "bad schedule"},
        {{"--pave", "--eps"}, "needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const cliRun run = runCli(folder, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}
