/*
 * Decides whether a page may show notifications and keeps the person's answers as JSON. The
 * configuration yields the one origin that may ask; a request is checked against it first and
 * against the kept answers second. A missing or malformed file reads as no answers, while a failed
 * write returns its reason.
 */
#include "page_requests/notifications.hpp"

#include "url/window_address.hpp"

#include <casement/url.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace casement {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view section = "notifications";

// A UTF-8 path as the file system takes it on every platform.
fs::path native(std::string_view path) { return fs::path(std::u8string(path.begin(), path.end())); }

}  // namespace

std::optional<std::string> notification_site(const Config& config) {
  const auto& windows = config.app.windows;
  const auto first = std::find_if(windows.begin(), windows.end(), [](const auto& w) { return w.create; });
  if (first == windows.end()) return std::nullopt;
  std::string origin = url_origin(resolve_window_address(first->url, config));
  // An address of another scheme, or one whose origin is "null", gives no site, and without a site
  // every request is denied.
  if (!origin.starts_with("https://") && !origin.starts_with("http://")) return std::nullopt;
  return origin;
}

NotificationVerdict decide_notification_request(const NotificationRequest& request,
                                                const std::optional<std::string>& site,
                                                const NotificationAnswers& kept) {
  // The test for an empty `site` comes first because `*site` is read later in this condition and
  // again below.
  if (!site || !request.main_frame || !request.user_initiated || url_origin(request.address) != *site)
    return NotificationVerdict::deny;
  const auto answer = kept.find(*site);
  if (answer == kept.end()) return NotificationVerdict::ask;
  return answer->second == NotificationAnswer::allow ? NotificationVerdict::allow
                                                     : NotificationVerdict::deny;
}

NotificationAnswers parse_notification_answers(std::string_view text) {
  // With exceptions turned off, bad text parses to a discarded value, which is not an object and
  // so ends as no answers.
  const auto document = nlohmann::json::parse(text, nullptr, false);
  NotificationAnswers answers;
  if (!document.is_object()) return answers;
  const auto entries = document.find(section);
  if (entries == document.end() || !entries->is_object()) return answers;
  for (const auto& [origin, answer] : entries->items()) {
    // A value that is not a text, such as true, equals neither word and is skipped.
    if (answer == "allow") answers.emplace(origin, NotificationAnswer::allow);
    else if (answer == "block") answers.emplace(origin, NotificationAnswer::block);
  }
  return answers;
}

std::string serialise_notification_answers(const NotificationAnswers& answers) {
  auto entries = nlohmann::json::object();
  for (const auto& [origin, answer] : answers)
    entries[origin] = answer == NotificationAnswer::allow ? "allow" : "block";
  return nlohmann::json{{section, std::move(entries)}}.dump(2) + "\n";
}

std::string notification_answers_file(std::string_view app_data_directory) {
  std::string path(app_data_directory);
  // An empty folder gives the bare file name, not one at the file system's root.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "permissions.json";
}

NotificationAnswers read_notification_answers(const std::string& path) {
  std::ifstream file(native(path), std::ios::binary);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return parse_notification_answers(text.str());
}

std::optional<std::string> write_notification_answers(const std::string& path,
                                                      const NotificationAnswers& answers) {
  const fs::path target = native(path);
  fs::path temporary = target;
  // The temporary file is the target's name plus ".new", in the same folder, so the rename need
  // not cross file systems.
  temporary += ".new";
  std::error_code error;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  if (error) return "cannot make " + target.parent_path().string() + ": " + error.message();
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << serialise_notification_answers(answers);
    // Closing flushes what is still buffered, so a full disk shows in the stream's state before
    // the rename can replace the old answers.
    file.close();
    if (!file) {
      fs::remove(temporary, error);
      return "cannot write " + temporary.string();
    }
  }
  fs::rename(temporary, target, error);
  if (!error) return std::nullopt;
  // Taken before the clean-up, which reuses `error` and would overwrite the reason.
  const std::string why = error.message();
  fs::remove(temporary, error);
  return "cannot replace " + path + ": " + why;
}

}  // namespace casement
