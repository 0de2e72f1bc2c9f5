/*
 * Connects httplib to the gate, the route table and the page's files. The constructor installs all
 * handlers, Bind then fills in the host and port the gate compares with, and Run answers until
 * Stop. A request passes the pre-routing handler first; an /api request then goes through
 * Dispatch, whose answer is either written whole or streamed from an event feed. Handlers run on
 * the pool's workers and share the gate settings, which stay unchanged after Bind, and an atomic
 * count of open streams.
 */
#include "serve/HttpServer.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

#include "serve/ListenSocket.h"
#include "serve/Routes.h"
#include "serve/WebFiles.h"

namespace kestro::serve {
namespace {

// How long an idle event stream waits before a comment line keeps it open.
constexpr auto kHeartbeat = std::chrono::seconds(15);
// An event stream writes at most this often (the end goes at once): a write, a wake-up of the
// reader and its parse per report would cost the link time on a busy machine.
constexpr auto kStreamPace = std::chrono::milliseconds(50);

void WriteAnswer(const ApiResponse& answer, httplib::Response& res) {
  res.status = answer.status;
  // An answer's own header takes the place of the default one (a page's own policy).
  for (const auto& [name, value] : answer.headers) {
    // httplib keeps headers in a multimap and set_header adds to it, so without the erase both
    // values would be sent.
    res.headers.erase(name);
    res.set_header(name, value);
  }
  res.set_content(answer.body, answer.contentType.c_str());
}

ApiRequest ApiRequestOf(const httplib::Request& req) {
  ApiRequest request;
  request.method = req.method;
  request.path = req.path;
  for (const auto& [key, value] : req.params) request.query.emplace(key, value);
  request.body = req.body;
  request.lastEventId = req.get_header_value("Last-Event-ID");
  return request;
}

// The dump is compact and escapes line breaks, so the JSON stays on one data line; the blank line
// after it ends the event. Invalid UTF-8 is replaced, where the default handler would throw in the
// middle of a stream.
std::string EventText(const OperationEvent& event) {
  return "id: " + std::to_string(event.id) + "\nevent: " + event.type + "\ndata: " +
         event.data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n\n";
}

std::optional<std::string> ReadFolderFile(const std::filesystem::path& folder,
                                          std::string_view name) {
  std::ifstream in(folder / std::filesystem::path(std::string(name)), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

HttpServer::HttpServer(ServeState& state, std::string token,
                       std::optional<std::filesystem::path> webFolder)
    : state_(state),
      webFolder_(std::move(webFolder)),
      server_(std::make_unique<httplib::Server>()) {
  gate_.token = std::move(token);
  // The handlers read gate_ through this at each request, so they see the host and port that Bind
  // sets later.
  Install();
}

HttpServer::~HttpServer() {
  Stop();
}

std::optional<std::uint16_t> HttpServer::Bind(const std::string& host, std::uint16_t port,
                                              std::string& error) {
  gate_.listenHost = host;
  int bound = -1;
  if (port == 0) {
    bound = server_->bind_to_any_port(host);
  } else if (server_->bind_to_port(host, port)) {
    bound = port;
  }
  if (bound <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) +
            " (the address is not this machine's, or the port is taken)";
    return std::nullopt;
  }
  // listenSocket_ was filled in by the socket options callback while httplib made the socket for
  // the bind above.
  WidenListenQueue(listenSocket_);
  // With port 0 the system picks the port, and the gate must know the real one, or each request's
  // Host would fail its check.
  gate_.port = static_cast<std::uint16_t>(bound);
  return gate_.port;
}

void HttpServer::Run() {
  server_->listen_after_bind();
}

bool HttpServer::Running() const {
  return server_ && server_->is_running();
}

void HttpServer::Stop() {
  if (server_) server_->stop();
}

void HttpServer::Install() {
  httplib::Server& server = *server_;
  // httplib takes ownership of the pool it is given here.
  server.new_task_queue = [] { return new httplib::ThreadPool(kServerWorkers); };
  // Another process must not bind the same port beside this one.
  server.set_socket_options([this](socket_t sock) {
    listenSocket_ = static_cast<std::uintptr_t>(sock);
    SetListenSocketOptions(listenSocket_);
  });
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(kKeepAliveRequests);
  server.set_payload_max_length(kMaxBodyBytes);
  server.set_default_headers({{"Content-Security-Policy", "default-src 'self'"},
                              {"X-Frame-Options", "DENY"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Cache-Control", "no-store"}});

  // Before routing and before the body is read.
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The view only points at its texts, so the header values are kept in locals that live until
    // JudgeRequest returns. The has_ tests tell an absent Origin or token from an empty one, since
    // get_header_value gives "" for both.
    GateRequest view;
    view.method = req.method;
    view.path = req.path;
    const std::string host = req.get_header_value("Host");
    const std::string origin = req.get_header_value("Origin");
    const std::string cookie = req.get_header_value("Cookie");
    const std::string authorization = req.get_header_value("Authorization");
    const std::string queryToken = req.get_param_value("token");
    view.host = host;
    if (req.has_header("Origin")) view.origin = origin;
    view.cookie = cookie;
    view.authorization = authorization;
    if (req.has_param("token")) view.queryToken = queryToken;
    const GateVerdict verdict = JudgeRequest(view, gate_);
    if (verdict.kind == GateVerdictKind::kRefuse) {
      WriteAnswer(ErrorAnswer(verdict.status, verdict.text), res);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (verdict.kind == GateVerdictKind::kLogin) {
      res.status = 303;
      res.set_header("Set-Cookie", TokenCookie(gate_));
      // req.path carries no query, so the redirect drops the token from the address. "/" goes
      // straight to the page, which saves a second redirect.
      res.set_header("Location", req.path == "/" ? std::string(kWebPrefix) : req.path);
      return httplib::Server::HandlerResponse::Handled;
    }
    // A declared length over the limit is refused before the body is read. A body sent without a
    // Content-Length passes here and meets httplib's own payload limit instead.
    if (req.has_header("Content-Length") &&
        req.get_header_value<std::uint64_t>("Content-Length") > kMaxBodyBytes) {
      WriteAnswer(ErrorAnswer(413, "the body is over " + std::to_string(kMaxBodyBytes) + " bytes"),
                  res);
      // The body was left unread, and its bytes must not be taken for the next request on this
      // connection.
      res.set_header("Connection", "close");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  const auto api = [this](const httplib::Request& req, httplib::Response& res) {
    ApiResponse answer = Dispatch(state_, ApiRequestOf(req));
    if (!answer.events) return WriteAnswer(answer, res);
    std::shared_ptr<const EventFeed> feed = answer.events;
    // Counting before testing keeps two requests from both taking the last place. fetch_add
    // returns the count before it: the eighth stream sees 7 and is let in, the ninth sees 8, gives
    // its place back and gets 503.
    if (streams_.fetch_add(1) >= kMaxEventStreams) {
      streams_.fetch_sub(1);
      return WriteAnswer(ErrorAnswer(503, "too many event streams are open"), res);
    }
    std::uint64_t last = 0;
    const std::string lastText = req.get_header_value("Last-Event-ID");
    // Nineteen digits at most always fit 64 bits, so stoull cannot throw; any other text starts
    // the stream from 0.
    if (!lastText.empty() && lastText.size() < 20 &&
        lastText.find_first_not_of("0123456789") == std::string::npos) {
      last = std::stoull(lastText);
    }
    res.set_header("X-Accel-Buffering", "no");
    // httplib calls the provider again and again until it is done or returns false. The lambda is
    // mutable because last and next carry over between calls, and its shared pointer keeps the
    // feed alive after this handler has returned.
    res.set_chunked_content_provider(
        "text/event-stream",
        [feed, last, next = std::chrono::steady_clock::time_point()](
            std::size_t, httplib::DataSink& sink) mutable {
          bool ended = false;
          const auto events = feed->EventsPaced(last, kHeartbeat, ended, next);
          // An empty wait writes a comment line, which event stream readers ignore; an ended feed
          // without events writes nothing.
          std::string text = events.empty() && !ended ? ": keep-alive\n\n" : "";
          for (const OperationEvent& event : events) {
            text += EventText(event);
            last = event.id;
          }
          if (!text.empty() && !sink.write(text.data(), text.size())) return false;
          if (ended) sink.done();
          next = std::chrono::steady_clock::now() + kStreamPace;
          return true;
        },
        [this](bool) { streams_.fetch_sub(1); });
  };
  // The pattern matches the same paths as IsApiPath, so what reaches Dispatch has shown the token.
  server.Get(R"(/api(/.*)?)", api);
  server.Post(R"(/api(/.*)?)", api);
  server.Put(R"(/api(/.*)?)", api);
  server.Patch(R"(/api(/.*)?)", api);
  server.Delete(R"(/api(/.*)?)", api);

  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.status = 303;
    res.set_header("Location", std::string(kWebPrefix));
  });
  server.Get(std::string(kWebPrefix) + "(.*)", [this](const httplib::Request& req,
                                                      httplib::Response& res) {
    const std::string name = req.matches[1];
    if (!IsWebFileName(name)) {
      return WriteAnswer(ErrorAnswer(404, "no such file of the page"), res);
    }
    const std::string file = name.empty() ? "index.html" : name;
    // With a web folder given, a file missing there is a 404 and is not looked up among those
    // compiled in.
    if (webFolder_) {
      if (auto bytes = ReadFolderFile(*webFolder_, file)) {
        return res.set_content(*bytes, std::string(WebFileType(file)).c_str());
      }
    } else if (const WebFile* found = FindWebFile(file)) {
      return res.set_content(std::string(found->bytes), std::string(WebFileType(file)).c_str());
    }
    WriteAnswer(ErrorAnswer(404, "no such file of the page"), res);
  });
  // Answers httplib makes itself (a bad request line, a body over the limit) say why in JSON.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib also calls this for error answers the handlers wrote; their own text stays.
    if (!res.body.empty()) return;
    const std::string text = res.status == 413
                                 ? "the body is over " + std::to_string(kMaxBodyBytes) + " bytes"
                             : res.status == 404 ? "not found"
                                                 : "the request was refused";
    res.set_content(ErrorAnswer(res.status, text).body, "application/json");
  });
}

}  // namespace kestro::serve
