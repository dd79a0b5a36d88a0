#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varnhold {

class RefusalLog;

// The connections each address holds at once, counted from their accept to their close; refused beyond
// the cap. Thread-safe.
class ConnectionGate {
 public:
  explicit ConnectionGate(std::size_t perAddress) : _perAddress(std::max<std::size_t>(perAddress, 1)) {}
  bool Enter(const std::string& address);
  void Leave(const std::string& address);
  std::size_t Held(const std::string& address) const;

 private:
  std::size_t _perAddress;
  mutable std::mutex _mutex;
  std::map<std::string, std::size_t> _held;
};

// Limits of one connection: its request's deadline, the time-outs, and the cap of its address.
struct ConnectionLimits {
  std::chrono::milliseconds Deadline{5000};
  std::chrono::milliseconds ReadTimeout{1000};
  std::chrono::milliseconds WriteTimeout{5000};
  std::shared_ptr<ConnectionGate> Gate;
  // Where refused connections are counted; what a burst leaves unreported is written once it falls due.
  std::shared_ptr<RefusalLog> Refusals;
};

// A TCP listener with its own accept loop and workers: each accepted connection is counted against its
// address's cap at once, on the accepting thread, so that a connection over the cap is refused with 503
// whatever the workers are doing (all of them busy with held requests, say); the others are served, one
// request each, by `serve` on a worker, under the deadline. Stop() may come at any moment, also before
// Start() or from a failed start, and ends every thread.
class GuardedListener {
 public:
  // Serves the connection's one request until the deadline; the listener closes the socket after.
  using Serve = std::function<void(int socket, std::chrono::steady_clock::time_point deadline)>;

  // `what` names the server in errors ("HTTP", "HTTPS").
  GuardedListener(std::string what, ConnectionLimits limits, std::size_t workers, Serve serve);
  ~GuardedListener();
  GuardedListener(const GuardedListener&) = delete;
  GuardedListener& operator=(const GuardedListener&) = delete;

  // Binds and listens on the address (port 0: any free one) and returns the port; throws
  // std::runtime_error("cannot listen for WHAT on TCP HOST:PORT: REASON") when it cannot.
  int Listen(const std::string& host, int port);
  // Starts accepting and serving.
  void Start();
  // Stops accepting, closes the connections still waiting for a worker, waits for those being served.
  void Stop();

 private:
  struct Waiting {
    int Socket = -1;
    std::string Address;
  };
  void AcceptLoop();
  void WorkerLoop();
  void LingerLoop();
  // A connection over its address's cap: answered 503 and closed once what it sent is read (briefly).
  void Refuse(int socket, const std::string& address);
  static void Wake(int fd);

  std::string _what;
  ConnectionLimits _limits;
  std::size_t _workerCount;
  Serve _serve;
  int _listenSocket = -1;
  int _stopAccepting = -1;  // an eventfd: the accept loop ends when it turns readable
  int _stopLingering = -1;
  std::thread _acceptor;
  std::vector<std::thread> _workers;
  std::thread _linger;
  std::mutex _mutex;
  std::condition_variable _work;
  std::deque<Waiting> _waiting;
  // Refused connections being drained before their close.
  struct Lingering {
    int Socket = -1;
    std::chrono::steady_clock::time_point Until;
    std::size_t Drained = 0;
  };
  std::vector<Lingering> _lingering;
  bool _stopping = false;
  bool _lingerStop = false;  // set once nothing more is refused
  bool _started = false;
};

}  // namespace varnhold
