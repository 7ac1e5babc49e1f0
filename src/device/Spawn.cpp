/*
 * Starts child processes through one helper around posix_spawnp, either waiting for the child or
 * leaving it running. RunProgram keeps its child to itself from start to wait. StartProgram puts
 * the pid in a list guarded by a mutex, and ReapChildren and WaitProgram take pids out of it when
 * they collect them. The helper returns errno values, which the callers turn into text.
 */
#include "device/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern char** environ;

namespace device {
namespace {

std::mutex g_childMutex;
std::vector<pid_t>& Children() {
    static auto* v = new std::vector<pid_t>();
    return *v;
}

// Starts argv with the given file actions; 0 or an errno value.
int Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions, pid_t* pid, bool ownGroup) {
    if (argv.empty() || argv[0].empty()) return EINVAL;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        // args points into the strings of argv, which must stay unchanged until the spawn call
        // returns. A NUL inside an argument would cut it short for the child, so it is refused.
        if (a.find('\0') != std::string::npos) return EINVAL;
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // The child starts with the default signal mask and dispositions, whatever
    // the program itself blocks or ignores (SIGPIPE, SIGXFSZ in tests).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means that the child's own pid becomes its group id.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    posix_spawnattr_setflags(&attr, flags);
    int rc = posix_spawnp(pid, args[0], actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    return rc;
}

// An exit with 3 gives exitCode 3 and signal 0; death by SIGKILL leaves exitCode at -1 and sets
// signal to 9.
void FillStatus(int status, SpawnResult& r) {
    if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
}

int WaitFor(pid_t pid, int* status) {
    for (;;) {
        pid_t w = ::waitpid(pid, status, 0);
        if (w == pid) return 0;
        if (w < 0 && errno == EINTR) continue;
        return errno ? errno : ECHILD;
    }
}

}  // namespace

SpawnResult RunProgram(const std::vector<std::string>& argv, bool captureStdout,
                       const std::function<void(pid_t)>& onStarted, size_t maxOutput) {
    SpawnResult r;
    int fds[2] = {-1, -1};
    if (captureStdout && ::pipe2(fds, O_CLOEXEC) != 0) {
        r.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureStdout) posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    int rc = Spawn(argv, &actions, &pid, true);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading starts, or read would never
    // report the end of the output.
    if (captureStdout) ::close(fds[1]);
    if (rc != 0) {
        if (captureStdout) ::close(fds[0]);
        r.error = "cannot start " + (argv.empty() ? std::string("(nothing)") : argv[0]) + ": " + std::strerror(rc);
        return r;
    }
    r.started = true;
    // Called on this thread before any output is read, so a slow callback holds up the reading.
    if (onStarted) onStarted(pid);
    if (captureStdout) {
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) {
                // With maxOutput 10, 8 bytes kept and 5 just read, keep is min(5, 10 - 8) = 2, and
                // later reads keep 0. The inner min stops the unsigned subtraction from wrapping.
                size_t keep = std::min(static_cast<size_t>(n), maxOutput - std::min(maxOutput, r.out.size()));
                r.out.append(buf, keep);
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(fds[0]);
    }
    int status = 0;
    if (int e = WaitFor(pid, &status); e != 0) {
        r.error = std::string("cannot wait for the program: ") + std::strerror(e);
        return r;
    }
    FillStatus(status, r);
    return r;
}

pid_t StartProgram(const std::vector<std::string>& argv, std::string* error) {
    // Must come before the lock below: ReapChildren takes the same mutex, which is not recursive.
    ReapChildren();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = Spawn(argv, &actions, &pid, false);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error)
            *error = "cannot start " + (argv.empty() ? std::string("(nothing)") : argv[0]) + ": " + std::strerror(rc);
        return -1;
    }
    std::lock_guard lock(g_childMutex);
    Children().push_back(pid);
    return pid;
}

int ReapChildren() {
    std::lock_guard lock(g_childMutex);
    auto& v = Children();
    int reaped = 0;
    for (size_t i = 0; i < v.size();) {
        int status = 0;
        pid_t w = ::waitpid(v[i], &status, WNOHANG);
        // waitpid gives 0 for a child that is still running. ECHILD means there is nothing left to
        // wait for, so that pid is dropped and counted too. Erasing moves the next pid to i, hence
        // no increment.
        if (w == v[i] || (w < 0 && errno == ECHILD)) {
            v.erase(v.begin() + static_cast<long>(i));
            ++reaped;
        } else {
            ++i;
        }
    }
    return reaped;
}

int WaitProgram(pid_t pid) {
    {
        // The pid leaves the list first, so that ReapChildren does not collect its status. The
        // lock ends with this block, because the wait below may last long and would hold up other
        // starts.
        std::lock_guard lock(g_childMutex);
        auto& v = Children();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == pid) {
                v.erase(v.begin() + static_cast<long>(i));
                break;
            }
    }
    int status = 0;
    // waitpid reads 0 and negative numbers as a group or any child, so they are refused. A child
    // ended by a signal also gives -1.
    if (pid <= 0 || WaitFor(pid, &status) != 0) return -1;
    SpawnResult r;
    FillStatus(status, r);
    return r.exitCode;
}

bool FindProgram(const std::string& name, std::string* fullPath) {
    auto executable = [](const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
    };
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) {
        if (!executable(name)) return false;
        if (fullPath) *fullPath = name;
        return true;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The comparison includes the end so that a trailing colon counts as an empty element, meaning
    // the current folder. For "/bin:" the second round has start 5, equal to the size, and tries
    // ".".
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (executable(candidate)) {
            if (fullPath) *fullPath = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace device
