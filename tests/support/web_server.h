// A kveltaro-web server inside the test process, on a free port of 127.0.0.1,
// served from a thread of its own and stopped when the object goes.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "web/server.h"

namespace testsupport {

class RunningServer {
  public:
    RunningServer() = default;
    ~RunningServer() { stop(); }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    // The port, or -1 when it could not bind.
    int start(web::Settings settings = {}, bool log = false) {
        settings.log = log;
        server_ = std::make_unique<web::Server>(settings);
        port_ = server_->bind("127.0.0.1", 0);
        if (port_ > 0) serving_ = std::thread([this] { server_->serve(); });
        return port_;
    }
    void stop() {
        if (!server_) return;
        server_->stop();
        if (serving_.joinable()) serving_.join();
        server_.reset();
    }
    web::Server& server() { return *server_; }
    int port() const { return port_; }

  private:
    std::unique_ptr<web::Server> server_;
    std::thread serving_;
    int port_ = -1;
};

} // namespace testsupport
