// A real HTTP server on 127.0.0.1 (cpp-httplib) on a port of its own, for tests of the remote
// fetch. Routes are added before Start; a route may hold its answer back until Release (or the
// end of the test), as a server that never answers would.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fruitcup::test {

class TestHttpServer {
  public:
    TestHttpServer() = default;
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& server() { return server_; }

    /// A route that answers nothing until Release or Stop (at most `hold` seconds).
    void Hold(const std::string& path, double hold = 60) {
        server_.Get(path, [this, hold](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::duration<double>(hold), [this] { return release_; });
            res.set_content("{}", "application/json");
        });
    }

    /// Listens on 127.0.0.1 at a free port; false when it cannot.
    bool Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    /// Lets held routes answer.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    void Stop() {
        Release();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    [[nodiscard]] int Port() const { return port_; }
    /// "http://127.0.0.1:PORT" + `path`.
    [[nodiscard]] std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

}  // namespace fruitcup::test
