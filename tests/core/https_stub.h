// A scripted HTTPS server for tests (fixtures/https_stub.py) with a
// self-signed certificate made for the run; see the script for ROUTES.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/process.h"
#include "core/json.h"
#include "tests/support/temp_dir.h"

// Makes a key and a two-day certificate with openssl, writes the scripted routes to a file, starts
// the Python server on them and waits for the port it prints. A client has to be given ca_file(),
// since no system authority signed the certificate. Certificate, routes and request log share one
// temporary folder; child_ is declared after dir_, so the process object is destroyed before the
// folder it works in.
class HttpsStub {
 public:
  explicit HttpsStub(const Json& routes) {
    auto cert = dir_ / "cert.pem", key = dir_ / "key.pem";
    process::Command openssl("/usr/bin/openssl",
                             {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    openssl.in = openssl.out = openssl.err = process::Stdio::Null;
    auto made = process::run(openssl);
    if (!made || !made->status.success()) throw std::runtime_error("openssl could not make a certificate");
    spit(dir_ / "routes.json", routes.dump());
    process::Command py("/usr/bin/python3",
                        {KAVRO_SOURCE_DIR "/tests/core/fixtures/https_stub.py", cert.string(), key.string(),
                         (dir_ / "routes.json").string(), (dir_ / "log").string()});
    py.in = process::Stdio::Null;
    py.out = process::Stdio::Pipe;
    auto child = process::Child::spawn(py);
    if (!child) throw std::runtime_error("python3 could not start");
    child_.emplace(std::move(*child));
    std::string line;
    // This line is also the ready signal: the constructor returns only after reading it, so base()
    // has its port from the start. A silent or dead server fails the test within twenty seconds.
    if (child_->read_line(line, process::Clock::now() + std::chrono::seconds(20)) != process::ReadResult::Line)
      throw std::runtime_error("the stub server did not start");
    port_ = line;
    ca_ = cert.string();
  }
  std::string base() const { return "https://127.0.0.1:" + port_; }
  // The same server and port under a second host name, which the certificate covers too, so one
  // stub can play two origins.
  std::string other() const { return "https://localhost:" + port_; }
  const std::string& ca_file() const { return ca_; }
  // The requests so far, one JSON object each ({"path", "headers"}).
  std::vector<Json> requests() const {
    // The log is read afresh on each call, so call this after the exchanges to be checked.
    std::vector<Json> out;
    std::string text = slurp(dir_ / "log");
    size_t at = 0;
    while (at < text.size()) {
      auto nl = text.find('\n', at);
      out.push_back(*json::parse(text.substr(at, nl - at)));
      at = nl + 1;
    }
    return out;
  }

 private:
  TempDir dir_;
  std::optional<process::Child> child_;
  std::string port_, ca_;
};
