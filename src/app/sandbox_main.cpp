// The local servers alone: the account service over HTTP and HTTPS on loopback, with its data folder.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "sandbox/account_service.h"
#include "sandbox/sandbox_crypto.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

void Usage() {
  std::cerr << "usage: varnhold-sandbox [--data DIR] [--http-port N] [--https-port N]\n"
               "                        [--rsa-key PEM] [--tls-cert PEM] [--tls-key PEM]\n"
               "Ports: 0 picks a free port, -1 turns that server off. Without key files the keys are made\n"
               "on first start under DIR/keys and reused afterwards.\n";
}

int ParsePort(const std::string& text) {
  std::size_t used = 0;
  const int port = std::stoi(text, &used);
  if (used != text.size() || port < -1 || port > 65535) throw std::invalid_argument("bad port " + text);
  return port;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using varnhold::SandboxCrypto;
  fs::path data = "sandbox-data";
  int httpPort = 8080, httpsPort = 8443;
  std::string rsaKeyFile, certFile, keyFile;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--data") data = value();
      else if (arg == "--http-port") httpPort = ParsePort(value());
      else if (arg == "--https-port") httpsPort = ParsePort(value());
      else if (arg == "--rsa-key") rsaKeyFile = value();
      else if (arg == "--tls-cert") certFile = value();
      else if (arg == "--tls-key") keyFile = value();
      else if (arg == "--help" || arg == "-h") {
        Usage();
        return 0;
      } else {
        throw std::invalid_argument("unknown argument " + arg);
      }
    }
    if (certFile.empty() != keyFile.empty()) throw std::invalid_argument("--tls-cert and --tls-key go together");

    const bool needRsa = rsaKeyFile.empty();
    const bool needTls = httpsPort >= 0 && certFile.empty();
    if (needRsa || needTls) {
      auto files = varnhold::SandboxKeyFiles::Ensure(data / "keys", needTls);
      if (files.Created) std::cerr << "Made the missing keys under " << (data / "keys").string() << "\n";
      if (needRsa) rsaKeyFile = files.RsaPrivateKey.string();
      if (needTls) {
        certFile = files.TlsCertificate.string();
        keyFile = files.TlsPrivateKey.string();
      }
    }

    varnhold::AccountServiceOptions options;
    options.DataFolder = data;
    options.HttpPort = httpPort;
    options.HttpsPort = httpsPort;
    options.TlsCertificateFile = certFile;
    options.TlsPrivateKeyFile = keyFile;
    options.RsaPrivateKeyPem = SandboxCrypto::ReadFile(rsaKeyFile);
    varnhold::AccountService service(options);
    service.Start();
    std::cout << "account-body public key:\n" << SandboxCrypto::FromPrivateKey(options.RsaPrivateKeyPem).PublicKeyPem;
    if (service.HttpPort() >= 0) std::cout << "account service: " << service.HttpBaseUrl() << std::endl;
    if (service.HttpsPort() >= 0) {
      std::cout << "account service: " << service.HttpsBaseUrl() << " (certificate " << certFile << ")"
                << std::endl;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "varnhold-sandbox: " << e.what() << "\n";
    Usage();
    return 1;
  }
}
