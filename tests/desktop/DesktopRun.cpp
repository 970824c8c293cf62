/*
 * Launches the desktop host as a child process, waits for it with a time limit and gives its
 * output back as text for tests to search. The child writes to files in the data directory, not to
 * pipes, so the parent can simply poll for its end and read the files afterwards. The two search
 * helpers work on any text and need no run.
 */
#include "desktop/DesktopRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace desktoptest {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> DesktopResult::linesWith(const std::string& stream, const std::string& fragment) {
    std::vector<std::string> out;
    std::istringstream in(stream);
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
}

// Each search starts just past the previous match, so matches cannot overlap: in "abab", {"ab",
// "ab"} is found at 0 and 2, but {"aba", "ba"} fails because the second search starts at 3. An
// empty list gives true.
bool DesktopResult::inOrder(const std::string& stream, const std::vector<std::string>& fragments) {
    size_t at = 0;
    for (const std::string& f : fragments) {
        size_t found = stream.find(f, at);
        if (found == std::string::npos) return false;
        at = found + f.size();
    }
    return true;
}

DesktopResult runDesktop(const std::string& dataDir, const DesktopRun& run) {
    DesktopResult result;
    std::vector<std::string> argv = {JAVA_EXECUTABLE, "-Xcheck:jni", "-cp", DESKTOP_CLASSPATH,
                                     "com.tovarine.desktop.DesktopHost", "--lib", run.library,
                                     "--res", PACKAGE_ROOT, "--data", dataDir, "--app", "game"};
    // The run's args come last, so a test can repeat a fixed option, as the unknown-application
    // test does with --app.
    argv.insert(argv.end(), run.args.begin(), run.args.end());

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string item = *e;
        // Split at the first '=' only, since a value may itself contain '='.
        size_t eq = item.find('=');
        if (eq != std::string::npos) env[item.substr(0, eq)] = item.substr(eq + 1);
    }
    for (const auto& [name, value] : run.env) env[name] = value;
    std::vector<std::string> envItems;
    for (const auto& [name, value] : env) envItems.push_back(name + "=" + value);

    // These pointers refer into argv and envItems, which must stay unchanged until the spawn. Both
    // arrays need the closing null.
    std::vector<char*> argp, envp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : envItems) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Plain concatenation: dataDir must end with a slash.
    const std::string outPath = dataDir + "stdout.txt";
    const std::string errPath = dataDir + "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 1 must already be open here, as the actions run in order. Sharing one open file
    // keeps both streams in write order.
    if (run.oneStream)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    result.started = true;

    auto deadline = std::chrono::steady_clock::now() + run.timeout;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon and reaps the child.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After a timeout both fields keep their defaults, so the SIGKILL sent above isn't reported as
    // the child's own signal.
    if (!result.timedOut && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = readAll(outPath);
    if (!run.oneStream) result.err = readAll(errPath);
    return result;
}

}  // namespace desktoptest
