/*
 * Runs the engine's HTTP client against a real server on the loopback address and checks results,
 * limits, progress and callbacks. Three parties work at once: the server's threads run the
 * handlers, a worker carries the transfer, and the test's thread runs frames. A request goes out
 * with Send, its transfer ends off the frame, and only a later Frame marks it done and runs its
 * callback. Tests therefore pump frames with RunUntilDone before they expect a delivered result,
 * and share handler state through a mutex or an atomic.
 */
#include "engine/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "engine/engine.h"

namespace {

using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResult;

// A plain HTTP server on a free loopback port, stopped when the test ends.
class LocalServer {
 public:
  // The port is bound before the thread starts, so _port is set before Url can be asked for.
  // listen_after_bind blocks until the server stops and needs a thread of its own; waiting for
  // is_running means that a test's first request finds the server up.
  LocalServer() {
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    // Stopping first makes listen_after_bind return. Joining before that would wait forever, and
    // destroying a thread that was not joined ends the program.
    _server.stop();
    _thread.join();
  }
  httplib::Server& server() { return _server; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};

// Binding with port 0, left by the zeroed address, lets the system choose a free port, and
// getsockname reads back which one. Closing the socket gives the port up again, so it is known to
// have been free but is not reserved.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // getsockname reads the buffer's size from len and writes the real length back, so it cannot be
  // a constant.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The port is stored in network byte order; without the conversion the number would be wrong on
  // a little-endian machine.
  return ntohs(addr.sin_port);
}

// Frames run until the operation is done; real time passes because the transfer is real, and the bound is
// generous for a loaded machine.
bool RunUntilDone(engine::Engine& e, const engine::HttpOperation& op, double seconds = 30) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!op.IsDone() && std::chrono::steady_clock::now() < end) {
    e.Frame();
    // Asked again after the frame so that the frame which completes the operation is not followed
    // by a needless sleep.
    if (!op.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // False means that the time ran out, so callers assert on it before they read the response.
  return op.IsDone();
}

TEST(HttpClient, PostsBytesWithHeadersAndReadsTheAnswer) {
  LocalServer s;
  // Written on the server's thread: read under the same lock.
  std::mutex seenMutex;
  std::string seenBody, seenType, seenAccept;
  s.server().Post("/api/echo", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(seenMutex);
    seenBody = req.body;
    seenType = req.get_header_value("Content-Type");
    seenAccept = req.get_header_value("Accept");
    // The length is given because the text starts with a zero byte: 2 bytes and the 5 letters of
    // "reply" make 7. Without it the string would be built as empty.
    res.set_content(std::string("\x00\x01reply", 7), "application/x-protobuf");
  });
  engine::Engine e;
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = s.Url("/api/echo");
  r.headers = {{"Content-Type", "application/x-protobuf"}, {"Accept", "application/x-protobuf"}};
  // The zero in second place would cut the body to one byte if it were handled as a C string
  // anywhere on the way.
  r.body = {0x08, 0x00, 0x96, 0x01};
  int callbacks = 0;
  auto op = e.http().Send(r, [&](const engine::HttpResponse& res) {
    ++callbacks;
    // Callbacks run on the thread that calls Frame, inside the frame, so callbacks needs no lock.
    EXPECT_TRUE(e.InFrame());
    EXPECT_TRUE(res.Succeeded());
  });
  ASSERT_TRUE(RunUntilDone(e, *op));
  EXPECT_EQ(callbacks, 1);
  {
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seenBody, std::string("\x08\x00\x96\x01", 4));
    EXPECT_EQ(seenType, "application/x-protobuf");
    EXPECT_EQ(seenAccept, "application/x-protobuf");
  }
  EXPECT_EQ(op->Response().status, 200);
  EXPECT_EQ(op->Response().Text(), std::string("\x00\x01reply", 7));
  EXPECT_TRUE(op->Response().error.empty());
  EXPECT_EQ(e.http().Pending(), 0);
}

TEST(HttpClient, CompletionWaitsForAFrame) {
  LocalServer s;
  s.server().Get("/v", [](const httplib::Request&, httplib::Response& res) { res.set_content("42", "text/plain"); });
  engine::Engine e;
  HttpRequest r;
  r.url = s.Url("/v");
  auto op = e.http().Send(r);
  // The transfer finishes on the worker meanwhile, but nothing is delivered outside a frame.
  ASSERT_TRUE(op->WaitTransfer(std::chrono::seconds(30)));
  // The transfer has ended, yet IsDone speaks of delivery and turns true only in a frame.
  EXPECT_FALSE(op->IsDone());
  ASSERT_TRUE(RunUntilDone(e, *op));
  EXPECT_EQ(op->Response().Text(), "42");
}

TEST(HttpClient, FailuresAreClassified) {
  LocalServer s;
  s.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("nope", "text/plain");
  });
  s.server().Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  // Sleeps 700 ms against the 0.2 s limit of its case, so the client gives up well before the
  // answer. Widen both together if the gap has to grow.
  s.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    res.set_content("late", "text/plain");
  });
  // A port that was free a moment ago: nothing listens there.
  int closedPort = FreePort();
  struct Case {
    std::string url;
    double timeout;
    HttpResult result;
    // Zero where no HTTP answer arrived. A 404 or 500 is an answer and keeps its status, though
    // the result is still a failure.
    long status;
    // Part of the expected message, looked up with find. "imed out" fits both "Timed out" and
    // "timed out".
    std::string error;
  } cases[] = {
      {s.Url("/missing"), 10, HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
      {s.Url("/fail"), 10, HttpResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error"},
      {s.Url("/slow"), 0.2, HttpResult::ConnectionError, 0, "imed out"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", 10, HttpResult::ConnectionError, 0, ""},
      {"file:///etc/passwd", 10, HttpResult::ConnectionError, 0, ""},
  };
  engine::Engine e;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest r;
    r.url = c.url;
    r.timeoutSeconds = c.timeout;
    auto op = e.http().Send(r);
    ASSERT_TRUE(RunUntilDone(e, *op));
    EXPECT_EQ(op->Response().result, c.result);
    EXPECT_EQ(op->Response().status, c.status);
    EXPECT_FALSE(op->Response().error.empty());
    EXPECT_NE(op->Response().error.find(c.error), std::string::npos) << op->Response().error;
    EXPECT_FALSE(op->Response().Succeeded());
  }
}

TEST(HttpClient, AbortEndsATransferAndAnOversizedAnswerFails) {
  LocalServer s;
  std::atomic<bool> answered{false};
  // Answers only once the abort has been seen, however long the client takes to notice it.
  s.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The time bound lets the handler end even if the test stops at a failed assertion and never
    // sets answered.
    while (!answered && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    res.set_content("late", "text/plain");
  });
  s.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(4096, 'x'), "text/plain");
  });
  engine::Engine e;
  HttpRequest slow;
  slow.url = s.Url("/slow");
  auto op = e.http().Send(slow);
  e.Frame();
  op->Abort();
  // Abort alone does not complete the operation here; the aborted result is delivered by a frame
  // like any other.
  ASSERT_TRUE(RunUntilDone(e, *op));
  EXPECT_EQ(op->Response().result, HttpResult::Aborted);
  // Set only after the result was checked, so the server's answer cannot have ended the transfer.
  // It also frees the handler, which the server waits for when it stops.
  answered = true;

  auto options = e.http().Options();
  options.maxResponseBytes = 1024;
  // The options are taken, changed and set back as a whole, so the other values stay. The limit of
  // 1024 then meets an answer of 4096 bytes.
  e.http().SetOptions(options);
  HttpRequest big;
  big.url = s.Url("/big");
  auto bigOp = e.http().Send(big);
  ASSERT_TRUE(RunUntilDone(e, *bigOp));
  EXPECT_EQ(bigOp->Response().result, HttpResult::DataProcessingError);
  // The part that arrived before the limit is dropped, so a failed response never shows a cut-off
  // body.
  EXPECT_TRUE(bigOp->Response().body.empty());
}

// Byte progress is readable while the answer arrives; the end of a transfer can be waited for off the
// frame; a request sets its own size limit and redirect rule.
TEST(HttpClient, ProgressWhileAnswerArrivesAndPerRequestLimits) {
  LocalServer s;
  std::atomic<bool> release{false};
  const std::size_t size = 64 * 1024;
  s.server().Get("/stream", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(size, "application/octet-stream",
                             [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               // The provider is called once for each half. At offset 0 it writes
                               // 32768 bytes at once; at offset 32768 it holds back until release,
                               // which leaves the transfer standing halfway.
                               if (offset >= size / 2) {
                                 auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                                 while (!release && std::chrono::steady_clock::now() < end)
                                   std::this_thread::sleep_for(std::chrono::milliseconds(2));
                               }
                               std::string part(size / 2, 'p');
                               sink.write(part.data(), part.size());
                               return true;
                             });
  });
  s.server().Get("/v", [](const httplib::Request&, httplib::Response& res) { res.set_content("42", "text/plain"); });
  s.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/v"); });
  s.server().Get("/escape", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  s.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(4096, 'x'), "text/plain");
  });
  engine::Engine e;

  HttpRequest stream;
  stream.url = s.Url("/stream");
  auto op = e.http().Send(stream);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // No frame runs in this loop, so progress has to advance from the worker alone.
  while (op->Progress().downloadedBytes < static_cast<std::int64_t>(size / 2) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Exact equality is possible because the server is holding the second half: 32768 of 65536
  // bytes.
  EXPECT_EQ(op->Progress().downloadedBytes, static_cast<std::int64_t>(size / 2));
  EXPECT_EQ(op->Progress().totalBytes, static_cast<std::int64_t>(size));
  // A wait of zero only asks whether the transfer has ended.
  EXPECT_FALSE(op->WaitTransfer(std::chrono::milliseconds(0)));
  release = true;
  ASSERT_TRUE(op->WaitTransfer(std::chrono::seconds(30)));
  // The response can be read once WaitTransfer has returned true, before any frame has delivered
  // it.
  EXPECT_EQ(op->Response().body.size(), size);
  EXPECT_FALSE(op->IsDone());  // delivery still waits for a frame
  ASSERT_TRUE(RunUntilDone(e, *op));
  EXPECT_EQ(op->Progress().downloadedBytes, static_cast<std::int64_t>(size));

  struct Case {
    std::string path;
    // How many redirects may be followed. "/moved" needs one, so 2 reaches "42" while 0 stops at
    // the redirect.
    int maxRedirects;
    // Zero is not a limit of no bytes, as "42" still arrives with it. The limit itself is allowed:
    // 4096 bytes pass under 4096 and fail under 1024.
    std::size_t maxBytes;
    HttpResult result;
    std::string body;
  } cases[] = {
      {"/moved", 0, 0, HttpResult::Success, ""},  // the redirect itself is the answer
      {"/moved", 2, 0, HttpResult::Success, "42"},
      {"/escape", 5, 0, HttpResult::ConnectionError, ""},  // only http and https are followed
      {"/big", 0, 1024, HttpResult::DataProcessingError, ""},
      {"/big", 0, 4096, HttpResult::Success, std::string(4096, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.maxRedirects) + " " + std::to_string(c.maxBytes));
    HttpRequest r;
    r.url = s.Url(c.path);
    r.maxRedirects = c.maxRedirects;
    r.maxResponseBytes = c.maxBytes;
    auto o = e.http().Send(r);
    ASSERT_TRUE(RunUntilDone(e, *o));
    EXPECT_EQ(o->Response().result, c.result) << o->Response().error;
    EXPECT_EQ(o->Response().Text(), c.body);
  }
}

TEST(HttpClient, AThrowingCallbackIsLoggedAndOthersStillRun) {
  LocalServer s;
  s.server().Get("/v", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  engine::Engine e;
  HttpRequest r;
  r.url = s.Url("/v");
  bool second = false;
  // If the exception left Frame, it would come out of RunUntilDone and end the test before b was
  // looked at.
  auto a = e.http().Send(r, [](const engine::HttpResponse&) { throw std::runtime_error("callback broke"); });
  auto b = e.http().Send(r, [&](const engine::HttpResponse&) { second = true; });
  ASSERT_TRUE(RunUntilDone(e, *a));
  ASSERT_TRUE(RunUntilDone(e, *b));
  EXPECT_TRUE(second);
  EXPECT_TRUE(e.log().Contains("callback broke"));
}

}  // namespace
