/*
 * Runs a Python server as a background process and talks to it through files in a shared folder.
 * The constructor makes the certificate, starts the process and waits for its ports file; the
 * destructor writes a stop file and waits for the answer. If a start step fails, the ports stay 0
 * and running() is false, so users check that first.
 */
#include "feed_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace updater_test {
namespace {

constexpr int kServerSeconds = 120;

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool wait_for(const std::filesystem::path& file) {
  for (int i = 0; i < 500; ++i) {  // 10 s
    if (std::filesystem::exists(file)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

FeedServer::FeedServer() {
  const std::string root = folder_.path();
  folder_.dir("www");
  if (!run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
           " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
           root + "/key.pem' -out '" + root + "/cert.pem' >'" + root + "/openssl.log' 2>&1")) {
    ADD_FAILURE() << "openssl could not make the test certificate";
    return;
  }
  const std::string www = folder_.path("www");
  // The final & lets the shell return at once, so the result says nothing about the server. Only
  // the ports file shows that it is up.
  run("'" VT_PYTHON3 "' '" VT_FEED_SERVER "' '" + www + "' '" + root + "/cert.pem' '" + root + "/key.pem' " +
      std::to_string(kServerSeconds) + " >'" + root + "/server.log' 2>&1 </dev/null &");
  if (!wait_for(www + "/ports")) {
    ADD_FAILURE() << "feed server did not start";
    return;
  }
  std::ifstream(www + "/ports") >> https_port_ >> http_port_;
}

FeedServer::~FeedServer() {
  if (!running()) return;
  put("stop", "");
  // The wait keeps `folder_` from being removed while the server still uses it.
  if (!wait_for(folder_.path("www/stopped"))) ADD_FAILURE() << "feed server did not stop";
}

std::string FeedServer::ca_file() const { return folder_.path("cert.pem"); }

void FeedServer::put(const std::string& name, std::string_view bytes) const {
  std::ofstream(folder_.path("www/" + name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string FeedServer::https_url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(https_port_) + "/" + path;
}

std::string FeedServer::http_url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(http_port_) + "/" + path;
}

}  // namespace updater_test
