// One request as the server follows it, from its request line to its log line,
// and what is done with it on the event loop's side: the checks of the request
// before routing, the entity tag, the answer turned into the library's response
// with the headers every answer carries, and the log line.
#pragma once

#include <microhttpd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "web/compress.h"
#include "web/reply.h"

namespace web {

struct Exchange {
    std::string target; // as sent, undecoded
    std::string client; // the client's address
    std::string method = "-";
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    int status = 0;
    bool header_seen = false; // the handler has seen the whole header
    bool resumed = false;     // the search's answer is in reply
    bool suspended = false;   // counted among the suspended connections
    Reply reply;
};

// The target's path and query (split at the first '?'; a later one is data).
std::string_view path_of(std::string_view target);
std::string_view query_of(std::string_view target);

// 0 when the request may be routed, else its status: 400 for a method that is
// no upper-case token, a target with a blank or a control byte or not
// beginning with '/', an HTTP/1.1 request without Host; 414 for a request line
// over its limit, 431 for headers over theirs; 405 for a method other than
// GET and HEAD.
int check_request(MHD_Connection* connection, const Exchange& exchange, const char* version);

// The entity tag of an answer made from the folder's files as they are now and
// the target, in its coding; empty when the folder cannot be listed.
std::string entity_tag(std::string_view target, Coding coding);
// Whether an If-None-Match header (nullptr: none) names the tag, or is "*".
bool tag_matches(const char* if_none_match, const std::string& tag);

// The answer's final form: tag and Cache-Control for a cacheable 200, Vary on
// every answer of a compressible type, compressed in the coding the client takes.
void finish_reply(Reply& reply, const std::string& tag, Coding coding);
// The 304 for a tag that matched.
Reply not_modified(const std::string& tag);

// Queues the answer on the connection (closing it after, when asked).
MHD_Result send_reply(MHD_Connection* connection, Exchange& exchange, Reply&& reply, bool close);

// The client's address of a connection, as text.
std::string client_of(MHD_Connection* connection);

// The request's line on standard error: time, client, method, target, status,
// milliseconds.
void log_exchange(const Exchange& exchange, int status);

} // namespace web
