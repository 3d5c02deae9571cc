// The HTTP server: libmicrohttpd's epoll loop with the limits, the admission
// and the log of this program. A request's answer is queued on the handler's
// second call (the first sees the header; answering there would drop what a
// client pipelined after it); a search's connection is suspended while the
// search runs on the pool and resumed with its answer.
#include "web/server.h"

#include <microhttpd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "web/admission.h"
#include "web/compress.h"
#include "web/exchange.h"
#include "web/listen_socket.h"
#include "web/pool.h"
#include "web/routes.h"
#include "web/search_page.h"

namespace web {
namespace {

// A connection's memory in the library: its request's header and its output
// buffer. Room for both limits of 8 KiB and more, so that our own checks, not
// the library's, decide between 414 and 431.
constexpr std::size_t kConnectionMemory = 48 * 1024;
// A connection idle this long ends.
constexpr unsigned kIdleSeconds = 10;
// How long a stop waits for the answers still going out.
constexpr std::chrono::seconds kStopGrace{3};
// How often the header deadlines are looked at.
constexpr std::chrono::milliseconds kDeadlineTick{100};
// File descriptors kept free of connections (the folder's files, the log).
constexpr rlim_t kSpareDescriptors = 64;

// A connection: its socket, and the moment by which its next request's header
// must be complete (while one is awaited).
struct Connection {
    int fd = -1;
    bool awaiting_header = true;
    std::chrono::steady_clock::time_point deadline;
};

} // namespace

struct Server::Impl {
    Settings settings;
    Admission admission;
    std::unique_ptr<SearchPool> pool;
    MHD_Daemon* daemon = nullptr;
    BindFailure failure = BindFailure::None;
    std::string detail;

    std::mutex stop_mutex;
    std::condition_variable stop_wake;
    bool stop_asked = false;
    std::atomic<bool> stopping{false};
    std::mutex suspend_mutex;      // a connection is suspended only while not stopping
    std::atomic<int> suspended{0}; // connections suspended and not yet taken back
    std::atomic<int> answering{0}; // requests routed and not yet completed

    std::mutex connections_mutex;
    std::set<Connection*> connections;
    std::thread deadlines;
    bool deadlines_done = false;
    std::condition_variable deadlines_wake;

    explicit Impl(const Settings& s) : settings(s), admission(s.searches, s.queue, s.time_limit) {}

    ~Impl() { end_deadlines(); }

    int start(const std::string& host, int port);
    void shut_down();
    void watch_deadlines();
    void end_deadlines();
    void arm(MHD_Connection* connection, bool awaiting);
    void unsuspend(Exchange& exchange) {
        if (!exchange.suspended) return;
        exchange.suspended = false;
        --suspended;
    }
    MHD_Result answer(MHD_Connection* connection, Exchange& exchange, const char* version);
    MHD_Result run_search(MHD_Connection* connection, Exchange& exchange, Route route,
                          const std::string& tag, Coding coding);

    static MHD_Result handle(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char* version, const char* upload,
                             size_t* upload_size, void** request);
    static void* request_began(void* cls, const char* uri, MHD_Connection* connection);
    static void request_ended(void* cls, MHD_Connection* connection, void** request,
                              MHD_RequestTerminationCode code);
    static void connection_event(void* cls, MHD_Connection* connection, void** socket_context,
                                 MHD_ConnectionNotificationCode code);
    static void library_message(void* cls, const char* format, va_list args);
};

int Server::Impl::start(const std::string& host, int port) {
    int bound = 0;
    ListenFailure why = ListenFailure::None;
    const int fd = listen_on(host, port, bound, why, detail);
    if (fd < 0) {
        failure = why == ListenFailure::InUse ? BindFailure::InUse : BindFailure::Address;
        return -1;
    }
    unsigned connection_limit = settings.connections;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const rlim_t room = files.rlim_cur > 2 * kSpareDescriptors
                                ? files.rlim_cur - kSpareDescriptors
                                : files.rlim_cur / 2;
        if (room < connection_limit) connection_limit = static_cast<unsigned>(room);
    }
    try {
        pool = std::make_unique<SearchPool>(settings.searches + settings.queue);
        deadlines = std::thread([this] { watch_deadlines(); });
    } catch (const std::system_error& e) {
        failure = BindFailure::Threads;
        detail = e.what();
        pool.reset();
        close(fd);
        return -1;
    }
    const unsigned flags =
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Impl::handle, this, MHD_OPTION_EXTERNAL_LOGGER,
        &Impl::library_message, this, MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_THREAD_POOL_SIZE,
        static_cast<unsigned>(std::max<std::size_t>(settings.http_threads, 1)),
        MHD_OPTION_CONNECTION_LIMIT, connection_limit, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        settings.per_address, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_URI_LOG_CALLBACK,
        &Impl::request_began, this, MHD_OPTION_NOTIFY_COMPLETED, &Impl::request_ended, this,
        MHD_OPTION_NOTIFY_CONNECTION, &Impl::connection_event, this, MHD_OPTION_END);
    if (daemon == nullptr) {
        failure = BindFailure::Threads;
        detail = "libmicrohttpd kan ikke starte";
        close(fd);
        end_deadlines();
        pool.reset();
        return -1;
    }
    return bound;
}

void Server::Impl::end_deadlines() {
    {
        std::lock_guard lock(connections_mutex);
        deadlines_done = true;
    }
    deadlines_wake.notify_all();
    if (deadlines.joinable()) deadlines.join();
}

// A header that is not complete by its deadline ends its connection: the
// library's own timeout counts idle time only, and a client that sends a byte
// a second is never idle.
void Server::Impl::watch_deadlines() {
    std::unique_lock lock(connections_mutex);
    while (!deadlines_done) {
        const auto now = std::chrono::steady_clock::now();
        for (Connection* c : connections)
            if (c->awaiting_header && now >= c->deadline) {
                c->awaiting_header = false;
                shutdown(c->fd, SHUT_RDWR);
            }
        deadlines_wake.wait_for(lock, kDeadlineTick);
    }
}

void Server::Impl::arm(MHD_Connection* connection, bool awaiting) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (info == nullptr || info->socket_context == nullptr) return;
    auto* c = static_cast<Connection*>(info->socket_context);
    std::lock_guard lock(connections_mutex);
    c->awaiting_header = awaiting;
    c->deadline = std::chrono::steady_clock::now() + settings.header_deadline;
}

void Server::Impl::connection_event(void* cls, MHD_Connection* connection, void** socket_context,
                                    MHD_ConnectionNotificationCode code) {
    auto* self = static_cast<Impl*>(cls);
    std::lock_guard lock(self->connections_mutex);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        auto* c = new Connection;
        c->fd = info == nullptr ? -1 : info->connect_fd;
        c->deadline = std::chrono::steady_clock::now() + self->settings.header_deadline;
        self->connections.insert(c);
        *socket_context = c;
    } else if (*socket_context != nullptr) {
        auto* c = static_cast<Connection*>(*socket_context);
        self->connections.erase(c);
        delete c;
        *socket_context = nullptr;
    }
}

void* Server::Impl::request_began(void*, const char* uri, MHD_Connection* connection) {
    auto* exchange = new Exchange;
    exchange->target = uri == nullptr ? "" : uri;
    exchange->client = client_of(connection);
    return exchange;
}

void Server::Impl::request_ended(void* cls, MHD_Connection* connection, void** request,
                                 MHD_RequestTerminationCode) {
    auto* self = static_cast<Impl*>(cls);
    auto* exchange = static_cast<Exchange*>(*request);
    if (exchange == nullptr) return;
    *request = nullptr;
    int status = exchange->status;
    if (const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS);
        info != nullptr && info->http_status != 0)
        status = static_cast<int>(info->http_status);
    if (self->settings.log) log_exchange(*exchange, status);
    if (exchange->header_seen) --self->answering;
    self->unsuspend(*exchange);
    delete exchange;
    self->arm(connection, true);
}

void Server::Impl::library_message(void* cls, const char* format, va_list args) {
    if (!static_cast<Impl*>(cls)->settings.log) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = std::string("kveltaro-web: libmicrohttpd: ") + text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

MHD_Result Server::Impl::handle(void* cls, MHD_Connection* connection, const char*,
                                const char* method, const char* version, const char*,
                                size_t* upload_size, void** request) {
    auto* self = static_cast<Impl*>(cls);
    auto* exchange = static_cast<Exchange*>(*request);
    if (exchange == nullptr) return MHD_NO;
    if (*upload_size != 0) { // a body is read and left alone
        *upload_size = 0;
        return MHD_YES;
    }
    if (!exchange->header_seen) {
        exchange->header_seen = true;
        exchange->method = method == nullptr ? "" : method;
        ++self->answering;
        self->arm(connection, false);
        return MHD_YES;
    }
    if (exchange->resumed) {
        // The library has taken the connection back: it counts as suspended no more.
        exchange->resumed = false;
        self->unsuspend(*exchange);
        return send_reply(connection, *exchange, std::move(exchange->reply), self->stopping);
    }
    return self->answer(connection, *exchange, version);
}

MHD_Result Server::Impl::answer(MHD_Connection* connection, Exchange& exchange,
                                const char* version) {
    if (const int status = check_request(connection, exchange, version); status != 0)
        // What else the client sent is not read: the connection ends here.
        return send_reply(connection, exchange, status_reply(status), true);
    const Route route = route_of(path_of(exchange.target));
    if (route == Route::None) return send_reply(connection, exchange, status_reply(404), stopping);
    const Coding coding = accepted_coding(
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Accept-Encoding"));
    std::string tag;
    if (has_entity_tag(route)) {
        tag = entity_tag(route == Route::Stylesheet ? "/stil.css" : exchange.target, coding);
        if (tag_matches(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "If-None-Match"),
                        tag))
            return send_reply(connection, exchange, not_modified(tag), stopping);
    }
    if (is_search(route)) return run_search(connection, exchange, route, tag, coding);
    Reply reply = page_reply(route, query_of(exchange.target));
    finish_reply(reply, tag, coding);
    return send_reply(connection, exchange, std::move(reply), stopping);
}

MHD_Result Server::Impl::run_search(MHD_Connection* connection, Exchange& exchange, Route route,
                                    const std::string& tag, Coding coding) {
    const ResultForm form = result_form(route);
    {
        // Suspended before the pool may resume it; never once the server stops,
        // for the library must not stop with a connection suspended.
        std::lock_guard lock(suspend_mutex);
        if (stopping) {
            Reply reply = turned_away(query_of(exchange.target), form, true);
            finish_reply(reply, "", Coding::Identity);
            return send_reply(connection, exchange, std::move(reply), true);
        }
        ++suspended;
        exchange.suspended = true;
        MHD_suspend_connection(connection);
    }
    Exchange* e = &exchange;
    const bool taken = pool->submit([this, connection, e, form, tag, coding] {
        Reply reply;
        try {
            reply = search_reply(query_of(e->target), form, admission, settings);
            finish_reply(reply, tag, coding);
        } catch (const std::bad_alloc&) {
            reply = status_reply(503);
        }
        e->reply = std::move(reply);
        e->resumed = true;
        MHD_resume_connection(connection);
    });
    if (!taken) {
        e->reply = turned_away(query_of(e->target), form, stopping);
        finish_reply(e->reply, "", Coding::Identity);
        e->resumed = true;
        MHD_resume_connection(connection);
    }
    return MHD_YES;
}

void Server::Impl::shut_down() {
    {
        std::lock_guard lock(suspend_mutex);
        stopping = true;
    }
    admission.shut_down();
    // No connection may stay suspended when the library stops: every search
    // answers, the stopped ones with what they have, the waiting ones 503, and
    // a connection counts as suspended until the library has taken it back.
    while (suspended.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto until = std::chrono::steady_clock::now() + kStopGrace;
    while (answering.load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MHD_stop_daemon(daemon);
    daemon = nullptr;
    end_deadlines();
    pool.reset();
}

Server::Server(const Settings& settings) : impl_(std::make_unique<Impl>(settings)) {}

Server::~Server() {
    if (impl_->daemon != nullptr) impl_->shut_down();
}

int Server::bind(const std::string& host, int port) {
    if (impl_->daemon != nullptr) return -1;
    return impl_->start(host, port);
}

BindFailure Server::failure() const {
    return impl_->failure;
}

const std::string& Server::detail() const {
    return impl_->detail;
}

bool Server::serve() {
    if (impl_->daemon == nullptr) return false;
    {
        std::unique_lock lock(impl_->stop_mutex);
        impl_->stop_wake.wait(lock, [this] { return impl_->stop_asked; });
    }
    impl_->shut_down();
    return true;
}

std::size_t Server::searches_waiting() const {
    return impl_->admission.waiting();
}

void Server::stop() {
    {
        std::lock_guard lock(impl_->stop_mutex);
        impl_->stop_asked = true;
    }
    {
        std::lock_guard lock(impl_->suspend_mutex);
        impl_->stopping = true;
    }
    impl_->admission.shut_down();
    impl_->stop_wake.notify_all();
}

} // namespace web
