#include "sandbox/guarded_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "sandbox/log_line.h"

namespace varnhold {

namespace {

// A refused connection is drained this long at most (and this much), so that its close is a clean end.
constexpr auto kLingerTime = std::chrono::milliseconds(250);
constexpr std::size_t kLingerBytes = 65536;
// Refused connections drained at once; beyond it the oldest is closed at once.
constexpr std::size_t kMaxLingering = 256;

std::string AddressText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
  }
  return text;
}

void CloseSocket(int socket) {
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

}  // namespace

bool ConnectionGate::Enter(const std::string& address) {
  std::lock_guard lock(_mutex);
  std::size_t& held = _held[address];
  if (held >= _perAddress) return false;
  ++held;
  return true;
}

void ConnectionGate::Leave(const std::string& address) {
  std::lock_guard lock(_mutex);
  auto it = _held.find(address);
  if (it != _held.end() && --it->second == 0) _held.erase(it);
}

std::size_t ConnectionGate::Held(const std::string& address) const {
  std::lock_guard lock(_mutex);
  auto it = _held.find(address);
  return it == _held.end() ? 0 : it->second;
}

GuardedListener::GuardedListener(std::string what, ConnectionLimits limits, std::size_t workers, Serve serve)
    : _what(std::move(what)),
      _limits(std::move(limits)),
      _workerCount(std::max<std::size_t>(workers, 1)),
      _serve(std::move(serve)) {
  if (!_limits.Gate) _limits.Gate = std::make_shared<ConnectionGate>(32);
}

GuardedListener::~GuardedListener() { Stop(); }

int GuardedListener::Listen(const std::string& host, int port) {
  const std::string where = "cannot listen for " + _what + " on TCP " + host + ":" +
                            (port == 0 ? std::string("0 (any free port)") : std::to_string(port)) + ": ";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
    throw std::runtime_error(where + ::gai_strerror(rc));
  const int fd =
      ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, found->ai_protocol);
  if (fd < 0) {
    const int error = errno;
    ::freeaddrinfo(found);
    throw std::runtime_error(where + std::strerror(error));
  }
  // Not SO_REUSEPORT: with it a second service would share a port in use and the kernel would split the
  // requests between the two. The port is this listener's alone.
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // A burst of arrivals waits in the kernel's queue rather than having its connects dropped and retried
  // a second later.
  const bool bound = ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0;
  const int error = errno;
  ::freeaddrinfo(found);
  if (!bound) {
    ::close(fd);
    throw std::runtime_error(where + std::strerror(error));
  }
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  _listenSocket = fd;
  return ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
}

void GuardedListener::Start() {
  if (_listenSocket < 0) throw std::logic_error("the " + _what + " listener starts after it listens");
  std::lock_guard lock(_mutex);
  if (_started || _stopping) return;
  _started = true;
  _stopAccepting = ::eventfd(0, EFD_CLOEXEC);
  _stopLingering = ::eventfd(0, EFD_CLOEXEC);
  if (_stopAccepting < 0 || _stopLingering < 0)
    throw std::runtime_error("the " + _what + " listener cannot start");
  // A write to a client that went away fails with EPIPE on the thread instead of raising SIGPIPE for the
  // process: the listener's threads are made with it blocked.
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  for (std::size_t i = 0; i < _workerCount; ++i) _workers.emplace_back([this] { WorkerLoop(); });
  _linger = std::thread([this] { LingerLoop(); });
  _acceptor = std::thread([this] { AcceptLoop(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void GuardedListener::Wake(int fd) {
  if (fd < 0) return;
  const std::uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void GuardedListener::Stop() {
  std::deque<Waiting> unserved;
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _stopping = true;
  }
  Wake(_stopAccepting);
  if (_acceptor.joinable()) _acceptor.join();
  if (_listenSocket >= 0) ::close(_listenSocket);
  _listenSocket = -1;
  _work.notify_all();
  for (auto& worker : _workers)
    if (worker.joinable()) worker.join();
  {
    std::lock_guard lock(_mutex);
    unserved.swap(_waiting);
  }
  // Connections that never reached a worker end unanswered.
  for (const Waiting& waiting : unserved) {
    _limits.Gate->Leave(waiting.Address);
    CloseSocket(waiting.Socket);
  }
  {
    std::lock_guard lock(_mutex);
    _lingerStop = true;
  }
  Wake(_stopLingering);
  if (_linger.joinable()) _linger.join();
  for (int fd : {_stopAccepting, _stopLingering})
    if (fd >= 0) ::close(fd);
  _stopAccepting = _stopLingering = -1;
}

void GuardedListener::AcceptLoop() {
  pollfd fds[2] = {{_listenSocket, POLLIN, 0}, {_stopAccepting, POLLIN, 0}};
  for (;;) {
    fds[0].revents = fds[1].revents = 0;
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    if (fds[1].revents != 0) break;
    if ((fds[0].revents & POLLIN) == 0) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int socket = ::accept4(_listenSocket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (socket < 0) {
      // Out of descriptors or memory: the queue waits a moment rather than spinning; any other failure
      // (a connection reset before it was taken, say) concerns that connection alone.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        pollfd stop{_stopAccepting, POLLIN, 0};
        if (::poll(&stop, 1, 10) > 0) break;
      }
      continue;
    }
    const std::string address = AddressText(peer);
    // Counted as it arrives, before any worker takes it: the cap holds however busy the workers are.
    if (!_limits.Gate->Enter(address)) {
      Refuse(socket, address);
      continue;
    }
    {
      std::lock_guard lock(_mutex);
      _waiting.push_back({socket, address});
    }
    _work.notify_one();
  }
}

void GuardedListener::WorkerLoop() {
  for (;;) {
    Waiting connection;
    {
      std::unique_lock lock(_mutex);
      _work.wait(lock, [&] { return _stopping || !_waiting.empty(); });
      if (_stopping) return;
      connection = std::move(_waiting.front());
      _waiting.pop_front();
    }
    _serve(connection.Socket, std::chrono::steady_clock::now() + _limits.Deadline);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) > 0) {
    }
    // Let go before the close: a client that sees the end may come again at once without being counted
    // twice.
    _limits.Gate->Leave(connection.Address);
    CloseSocket(connection.Socket);
  }
}

void GuardedListener::Refuse(int socket, const std::string& address) {
  static constexpr char kBusy[] =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  ::send(socket, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (_limits.Refusals) _limits.Refusals->Note(address, "it holds too many already");
  // Closing with the client's request still unread would reset the connection, and a reset makes the
  // client drop the answer unread: the writing side ends now, and the connection is closed once what the
  // client sent is read (briefly, and a bounded amount), by the linger thread.
  ::shutdown(socket, SHUT_WR);
  int oldest = -1;
  {
    std::lock_guard lock(_mutex);
    if (_lingering.size() >= kMaxLingering) {
      oldest = _lingering.front().Socket;
      _lingering.erase(_lingering.begin());
    }
    _lingering.push_back({socket, std::chrono::steady_clock::now() + kLingerTime, 0});
  }
  if (oldest >= 0) CloseSocket(oldest);
  Wake(_stopLingering);
}

void GuardedListener::LingerLoop() {
  std::vector<pollfd> fds;
  for (;;) {
    int timeout = -1;
    fds.assign(1, pollfd{_stopLingering, POLLIN, 0});
    {
      std::lock_guard lock(_mutex);
      if (_lingerStop) {
        for (const Lingering& l : _lingering) CloseSocket(l.Socket);
        _lingering.clear();
        return;
      }
      const auto now = std::chrono::steady_clock::now();
      const auto wakeAt = [&](std::chrono::steady_clock::time_point until) {
        const auto left =
            std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count(), 0);
        timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
      };
      for (const Lingering& l : _lingering) {
        fds.push_back({l.Socket, POLLIN, 0});
        wakeAt(l.Until);
      }
      // The refusals of a burst are counted here too: what the last second left unreported is written
      // when it falls due, not only at the next refusal or at the stop.
      if (_limits.Refusals) {
        if (const auto due = _limits.Refusals->NextDue()) wakeAt(*due);
      }
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) continue;
    if (_limits.Refusals) _limits.Refusals->FlushDue();
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      if (::read(_stopLingering, &count, sizeof count) < 0) count = 0;
    }
    std::vector<int> closing;
    {
      std::lock_guard lock(_mutex);
      const auto now = std::chrono::steady_clock::now();
      for (std::size_t i = 1; i < fds.size(); ++i) {
        auto it = std::find_if(_lingering.begin(), _lingering.end(),
                               [&](const Lingering& l) { return l.Socket == fds[i].fd; });
        if (it == _lingering.end()) continue;
        bool done = now >= it->Until;
        if (!done && fds[i].revents != 0) {
          char sink[4096];
          const ssize_t got = ::recv(it->Socket, sink, sizeof sink, MSG_DONTWAIT);
          if (got > 0) {
            it->Drained += static_cast<std::size_t>(got);
            done = it->Drained >= kLingerBytes;
          } else {
            // The client's end (or a failure): nothing more to read.
            done = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
          }
        }
        if (!done) continue;
        closing.push_back(it->Socket);
        _lingering.erase(it);
      }
    }
    for (int socket : closing) CloseSocket(socket);
  }
}

}  // namespace varnhold
