#pragma once
// Who may show notifications on the desktop, and the answers a person gave, kept between runs in
// the application's data folder.

#include <casement/config.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace casement {

// What the person answered for an origin.
enum class NotificationAnswer { allow, block };

// The kept answers, by serialised origin ("https://community.example.org").
using NotificationAnswers = std::map<std::string, NotificationAnswer, std::less<>>;

// The origin whose pages may ask: that of the remote (http or https) site the first window made
// at start-up opens; nothing when that window opens the local front end or no site at all.
std::optional<std::string> notification_site(const Config& config);

// A page's request to show notifications, as a backend sees it.
struct NotificationRequest {
  std::string_view address;     // of the asking document, or its origin
  bool main_frame = true;       // false for a request from a frame inside the page
  bool user_initiated = true;   // made while handling a person's click or key
};

enum class NotificationVerdict {
  allow,  // granted without asking: the person allowed this origin before
  deny,   // refused without asking
  ask,    // the person is asked; the answer may be kept
};

// The site's own origin, asking from the main frame after a person's action, gets its kept answer
// or is asked; everyone else (frames, other origins, the local front end, a request no person
// made, any request when there is no site) is refused. The same verdict tells the engine's
// standing permission for the site's origin (ask: not decided yet).
NotificationVerdict decide_notification_request(const NotificationRequest& request,
                                                const std::optional<std::string>& site,
                                                const NotificationAnswers& kept);

// The answers file's text: {"notifications": {"<origin>": "allow" | "block", ...}}. Reading
// keeps every well-formed entry and skips the rest; text that is not such an object reads as no
// answers.
NotificationAnswers parse_notification_answers(std::string_view text);
std::string serialise_notification_answers(const NotificationAnswers& answers);

// The answers file inside the application's data folder.
std::string notification_answers_file(std::string_view app_data_directory);
// The answers kept in `path`; none when it is missing, unreadable or malformed.
NotificationAnswers read_notification_answers(const std::string& path);
// Writes the whole file anew (to a file beside it, then renamed over it, so that a crash leaves
// the old answers or the new ones), making its folder when needed; why it could not, or nothing.
std::optional<std::string> write_notification_answers(const std::string& path,
                                                      const NotificationAnswers& answers);

}  // namespace casement
