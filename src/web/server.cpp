// The HTTP server: cpp-httplib with the limits, the admission and the log of
// this program. The library's own limits differ (it accepts headers of any total
// size, queues connections without bound, answers other methods with 404), so
// they are checked before routing, and the connections' pool is our own.
#include "web/server.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "web/admission.h"
#include "web/folder.h"
#include "web/pages.h"
#include "web/query.h"
#include "web/search_page.h"

namespace web {
namespace {

// The connections' pool: a fixed number of threads and a backlog of accepted
// connections of at most as many again. When the backlog is full the accepting
// thread waits, and further connections wait in the kernel's listen queue.
// A connection goes to the thread that became idle last: under a light load
// the same few threads serve, and only they keep memory of their own.
class BoundedPool : public httplib::TaskQueue {
  public:
    explicit BoundedPool(std::size_t threads) : backlog_(threads), workers_(threads) {
        for (std::size_t i = 0; i < threads; ++i)
            threads_.emplace_back([this, i] { work(i); });
    }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return jobs_.size() < backlog_; });
        if (!idle_.empty()) {
            Worker& w = workers_[idle_.back()];
            idle_.pop_back();
            w.job = std::move(fn);
            lock.unlock();
            w.wake.notify_one();
            return;
        }
        jobs_.push_back(std::move(fn));
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        for (Worker& w : workers_)
            w.wake.notify_one();
        for (std::thread& t : threads_)
            t.join();
    }

  private:
    struct Worker {
        std::condition_variable wake;
        std::function<void()> job;
    };

    void work(std::size_t i) {
        Worker& me = workers_[i];
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!me.job && !jobs_.empty()) {
                me.job = std::move(jobs_.front());
                jobs_.pop_front();
                room_.notify_one();
            }
            if (!me.job) {
                if (done_) return;
                idle_.push_back(i);
                me.wake.wait(lock, [&] { return me.job || done_; });
                if (!me.job) {
                    std::erase(idle_, i);
                    if (jobs_.empty()) return;
                    continue;
                }
            }
            std::function<void()> fn = std::move(me.job);
            me.job = nullptr;
            lock.unlock();
            fn();
            lock.lock();
        }
    }

    const std::size_t backlog_;
    std::mutex mutex_;
    std::condition_variable room_;
    std::deque<std::function<void()>> jobs_;
    std::vector<Worker> workers_;
    std::vector<std::size_t> idle_; // the idle workers, the last one idle at the back
    bool done_ = false;
    std::vector<std::thread> threads_;
};

// Connection threads besides the searches running and waiting: for the other
// pages, and for the answers 503 while the queue is full.
constexpr std::size_t kSpareThreads = 16;

// When the request now being handled on this thread began.
thread_local std::chrono::steady_clock::time_point t_started;
thread_local bool t_timed = false;

// A request's target in the log: bytes outside printable ASCII as %XX, so a
// line stays one line.
std::string printable(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : s) {
        if (b > 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

void log_line(const httplib::Request& req, const httplib::Response& res) {
    long long ms = 0;
    if (t_timed) {
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now() - t_started)
                 .count();
        t_timed = false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const std::string line = std::string(when) + ' ' + printable(req.remote_addr) + ' ' +
                             printable(req.method) + ' ' + printable(req.target) + ' ' +
                             std::to_string(res.status) + ' ' + std::to_string(ms) + " ms\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void set_html(httplib::Response& res, int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "text/html; charset=utf-8");
}

// The request's size as it came: its line (method, target, version) and every
// header line, each without its CR LF.
std::size_t header_bytes(const httplib::Request& req) {
    std::size_t n = 0;
    for (const auto& [name, value] : req.headers)
        n += name.size() + 2 + value.size() + 2;
    return n;
}

// The target's query string, undecoded: the search's fields are taken from it
// by our own rules, not the library's.
std::string_view query_part(const httplib::Request& req) {
    const std::size_t q = req.target.find('?');
    return q == std::string::npos ? std::string_view{} : std::string_view(req.target).substr(q + 1);
}

} // namespace

struct Server::Impl {
    Settings settings;
    Admission admission;
    httplib::Server http;

    explicit Impl(const Settings& s) : settings(s), admission(s.searches, s.queue, s.time_limit) {
        const std::size_t threads = s.searches + s.queue + kSpareThreads;
        http.new_task_queue = [threads] { return new BoundedPool(threads); };
        http.set_keep_alive_timeout(1);
        http.set_keep_alive_max_count(100);
        // A header and its body go out as two writes: without this the body would
        // wait for the client's delayed acknowledgement.
        http.set_tcp_nodelay(true);
        http.set_read_timeout(5);
        http.set_write_timeout(5);
        http.set_payload_max_length(kMaxHeaders);
        http.set_default_headers({{"Content-Security-Policy", "default-src 'self'"},
                                  {"X-Content-Type-Options", "nosniff"},
                                  {"Referrer-Policy", "no-referrer"}});
        if (s.log) http.set_logger(log_line);
        http.set_pre_routing_handler(
            [](const httplib::Request& req, httplib::Response& res) { return check(req, res); });
        // The library answers a header line over its own limit with 400; past
        // the request line, that is a header too large.
        http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            if (res.status == 400 && res.body.empty() && !req.version.empty()) res.status = 431;
            if (res.body.empty()) set_html(res, res.status, error_page(res.status));
        });
        routes();
    }

    static std::string error_page(int status) {
        switch (status) {
        case 404: return message_page("Siden findes ikke", "Der er ingen side med den adresse.");
        case 405: return message_page("Metoden kan ikke bruges", "Siderne kan kun hentes (GET).");
        case 414: return message_page("Adressen er for lang", "Adressen må højst være 8 KiB.");
        case 431:
            return message_page("Forespørgslens hoveder er for store",
                                "Hovederne må højst være 8 KiB i alt.");
        default:
            return message_page("Forespørgslen kan ikke besvares",
                                "Fejl " + std::to_string(status));
        }
    }

    static httplib::Server::HandlerResponse check(const httplib::Request& req,
                                                  httplib::Response& res) {
        t_started = std::chrono::steady_clock::now();
        t_timed = true;
        const std::size_t line = req.method.size() + 1 + req.target.size() + 1 + req.version.size();
        int status = 0;
        if (line > kMaxRequestLine)
            status = 414;
        else if (header_bytes(req) > kMaxHeaders)
            status = 431;
        else if (req.method != "GET")
            status = 405;
        if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
        if (status == 405) res.set_header("Allow", "GET");
        // What else the client sent is not read: the connection ends here.
        res.set_header("Connection", "close");
        set_html(res, status, error_page(status));
        return httplib::Server::HandlerResponse::Handled;
    }

    void answer(const httplib::Request& req, httplib::Response& res, ResultForm form) {
        Reply r = search_reply(query_part(req), form, admission, settings);
        res.status = r.status;
        for (auto& [name, value] : r.headers)
            res.set_header(name, value);
        res.set_content(std::move(r.body), r.content_type);
    }

    void routes() {
        // The form, filled in from a search's query ("Ret søgningen"); a query
        // that cannot be taken gives the empty form.
        http.Get("/", [](const httplib::Request& req, httplib::Response& res) {
            SearchQuery query;
            std::string message;
            if (!parse_query(query_part(req), query, message)) query = SearchQuery{};
            query.page = 1;
            set_html(res, 200, form_page(query, ""));
        });
        http.Get("/soeg", [this](const httplib::Request& req, httplib::Response& res) {
            answer(req, res, ResultForm::Page);
        });
        http.Get("/soeg.txt", [this](const httplib::Request& req, httplib::Response& res) {
            answer(req, res, ResultForm::Text);
        });
        http.Get("/soeg.csv", [this](const httplib::Request& req, httplib::Response& res) {
            answer(req, res, ResultForm::Csv);
        });
        http.Get("/hjaelp", [](const httplib::Request&, httplib::Response& res) {
            set_html(res, 200, help_page());
        });
        http.Get("/baneforvaltninger", [](const httplib::Request&, httplib::Response& res) {
            set_html(res, 200, lookup_page("baneforv", "Baneforvaltninger"));
        });
        http.Get("/soegeord", [](const httplib::Request&, httplib::Response& res) {
            set_html(res, 200, lookup_page("sogeord", "Søgeord"));
        });
        http.Get("/sundhed", [](const httplib::Request&, httplib::Response& res) {
            const bool ok = folder_readable();
            res.status = ok ? 200 : 503;
            res.set_content(ok ? "ok\n" : "mappen kan ikke læses\n", "text/plain; charset=utf-8");
        });
        http.Get("/stil.css", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Cache-Control", "max-age=3600");
            res.set_content(std::string(stylesheet()), "text/css; charset=utf-8");
        });
    }
};

Server::Server(const Settings& settings) : impl_(std::make_unique<Impl>(settings)) {}
Server::~Server() = default;

int Server::bind(const std::string& host, int port) {
    if (port == 0) return impl_->http.bind_to_any_port(host);
    return impl_->http.bind_to_port(host, port) ? port : -1;
}

bool Server::serve() {
    if (impl_->admission.shutting_down()) return true;
    return impl_->http.listen_after_bind();
}

void Server::stop() {
    impl_->admission.shut_down();
    impl_->http.stop();
}

} // namespace web
