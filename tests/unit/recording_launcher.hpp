#pragma once
// A launcher that records what would be opened, for the tests of what hands things to the
// system.

#include <casement/opener.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unit {

struct Launched {
  std::string what;  // "url", "path" or "reveal"
  std::string target;
  friend bool operator==(const Launched&, const Launched&) = default;
};

// Records what would be opened; answers at once with `error`, or holds the answer when told to.
struct Record {
  std::vector<Launched> launched;
  std::optional<std::string> error;
  bool hold = false;
  std::vector<casement::opener::Launcher::Done> held;
};

class RecordingLauncher final : public casement::opener::Launcher {
public:
  explicit RecordingLauncher(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  void open_url(std::string_view url, Done done) override { note("url", url, std::move(done)); }
  void open_path(std::string_view path, Done done) override { note("path", path, std::move(done)); }
  void reveal_item_in_dir(std::string_view path, Done done) override {
    note("reveal", path, std::move(done));
  }

private:
  void note(const char* what, std::string_view target, Done done) {
    record_->launched.push_back({what, std::string(target)});
    if (record_->hold) record_->held.push_back(std::move(done));
    else done(record_->error);
  }
  std::shared_ptr<Record> record_;
};

}  // namespace unit
