#include "engine/backends/sdl/DesktopPlatform.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

bool LaunchUrlOpener(const std::string& program, const std::string& url) {
    // Everything the child needs is prepared before fork: between fork and exec only
    // async-signal-safe calls are allowed (the audio thread may hold the allocator's lock).
    const char* argv[] = {program.c_str(), url.c_str(), nullptr};
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        LogError(std::string("cannot open the address: pipe failed: ") + std::strerror(errno));
        return false;
    }
    // Fork twice so that the opener is adopted by init and never left as a zombie of ours; the
    // grandchild writes errno to the pipe when exec fails, and exec closes the pipe otherwise.
    pid_t child = fork();
    if (child < 0) {
        int e = errno;
        close(report[0]);
        close(report[1]);
        LogError(std::string("cannot open the address: fork failed: ") + std::strerror(e));
        return false;
    }
    if (child == 0) {
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid();
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            if (devnull != STDIN_FILENO) close(devnull);
        }
        execvp(argv[0], const_cast<char* const*>(argv));
        int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t n;
    while ((n = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        LogError("cannot open the address: could not start " + program);
        return false;
    }
    if (n == static_cast<ssize_t>(sizeof execError)) {
        LogError("cannot open the address: " + program + ": " + std::strerror(execError));
        return false;
    }
    return true;
}

std::function<bool(const std::string&)> MakeUrlOpener(std::string program) {
    return [program = std::move(program)](const std::string& url) { return LaunchUrlOpener(program, url); };
}

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};
bool g_installed = false;

extern "C" void OnQuitSignal(int signal) {
    g_quitSignal = signal;
}

}  // namespace

void InstallQuitSignals() {
    if (g_installed) return;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
    g_installed = true;
}

void RestoreQuitSignals() {
    if (!g_installed) return;
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    g_installed = false;
}

int QuitSignal() {
    return g_quitSignal;
}

void ClearQuitSignal() {
    g_quitSignal = 0;
}

}  // namespace engine
