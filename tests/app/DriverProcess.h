// The built fruitcup-driver run as a child process, spoken to line by line, for the tests that
// check the program as a whole.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

/// fruitcup-driver running with its standard input and output on pipes; its standard error
/// goes to `errFile` (appended) when one is named, and the variables named in `unset` are taken
/// out of its environment. With `fileSizeLimit` (bytes) no file it writes may grow past that
/// size: writes beyond it fail, as on a full disk.
class DriverProcess {
  public:
    DriverProcess(const std::vector<std::string>& args, const std::string& errFile,
                  const std::vector<std::string>& unset = {}, std::optional<rlim_t> fileSizeLimit = {}) {
        signal(SIGPIPE, SIG_IGN);  // a program that has exited makes Send fail, not the test die
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (!errFile.empty()) {
                int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
                if (err >= 0) dup2(err, 2);
            }
            for (const std::string& name : unset) unsetenv(name.c_str());
            if (fileSizeLimit) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
            }
            std::vector<char*> argv{const_cast<char*>(FRUITCUP_DRIVER_EXE)};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(FRUITCUP_DRIVER_EXE, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~DriverProcess() {
        CloseInput();
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] bool Started() const { return pid_ > 0; }

    /// Sends one line and returns the one line answered (none when the program said nothing).
    std::optional<std::string> Send(const std::string& line) {
        std::string data = line + "\n";
        if (write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            return std::nullopt;
        return ReadLine();
    }
    /// The next line of output; none at end of output or after 30 s of silence.
    std::optional<std::string> ReadLine() {
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 30000) <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    /// What is left of the output once the program ends it.
    std::string Rest() {
        std::string rest = buffer_;
        buffer_.clear();
        char chunk[4096];
        for (;;) {
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) break;
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) break;
            rest.append(chunk, static_cast<std::size_t>(n));
        }
        return rest;
    }
    void CloseInput() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }
    /// The exit code, or -signal when killed.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool waited_ = false;
    std::string buffer_;
};
