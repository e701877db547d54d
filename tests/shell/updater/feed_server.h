#pragma once
// A local HTTPS (and plain HTTP) server for update feeds and programs, on
// 127.0.0.1 with a self-signed certificate made by openssl. It serves the
// files put into its folder and stops with this object or after two minutes.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_tree.h"

namespace updater_test {

class FeedServer {
 public:
  FeedServer();
  ~FeedServer();
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  bool running() const { return https_port_ != 0; }
  // The certificate to trust (PEM).
  std::string ca_file() const;
  // Serves `bytes` under "/" + `name`.
  void put(const std::string& name, std::string_view bytes) const;
  std::string https_url(const std::string& path) const;
  std::string http_url(const std::string& path) const;

 private:
  test_support::TempTree folder_;
  int https_port_ = 0;
  int http_port_ = 0;
};

}  // namespace updater_test
