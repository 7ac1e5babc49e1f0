#pragma once
// Starting another program: always an argument list handed to posix_spawnp,
// never a command line for a shell, so a path or URL holding blanks, quotes or
// ";" reaches the program as one literal argument.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace device {

struct SpawnResult {
    bool started = false;  // the program could be started at all
    int exitCode = -1;     // its exit status; -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string out;       // its standard output, when asked for
    std::string error;     // why it could not be started or waited for
};

// Runs argv (argv[0] looked up on PATH unless it holds a "/") and waits for
// it. Standard input is /dev/null. With captureStdout its output is collected
// (at most maxOutput bytes are kept; the rest is read and dropped so the child
// never blocks). The child leads a process group of its own; onStarted, when
// given, gets its pid right after the start, so another thread can end a
// child that waits for a person, with whatever it started (kill(-pid, ...)).
SpawnResult RunProgram(const std::vector<std::string>& argv, bool captureStdout = false,
                       const std::function<void(pid_t)>& onStarted = {}, size_t maxOutput = 1 << 20);

// Starts argv without waiting (an installer, a browser). The child is reaped
// later by ReapChildren, which every start also runs, so no zombie stays.
// Returns the pid, or -1 with *error set.
pid_t StartProgram(const std::vector<std::string>& argv, std::string* error = nullptr);
// Reaps children of StartProgram that have ended; the number reaped.
int ReapChildren();
// Waits for a child of StartProgram (tests, shutdown); its exit code, or -1.
int WaitProgram(pid_t pid);

// Whether a program name resolves to an executable file, as posix_spawnp
// would find it.
bool FindProgram(const std::string& name, std::string* fullPath = nullptr);

}  // namespace device
