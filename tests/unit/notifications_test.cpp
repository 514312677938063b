// Who may ask to show notifications, and the kept answers' file, as tables.
#include "page_requests/notifications.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using casement::NotificationAnswer;
using casement::NotificationAnswers;
using casement::NotificationVerdict;

// A bare origin in lower case, without path or final slash. This is the form notification_site
// returns and the form used as the key of kept answers, so the same text serves in both places.
constexpr char site[] = "https://community.example.org";

// notification_site goes through the configured windows in order, skips those not made at start-up
// and returns the origin of an http or https address. For the local front end, a custom protocol,
// a file or no window at all it returns nothing.
TEST(Notifications, TheSiteIsTheRemoteOriginTheFirstMadeWindowOpens) {
  using Kind = casement::WindowUrl::Kind;
  // Makes a window entry with just the two fields the rows vary; the rest keep their defaults.
  const auto window = [](casement::WindowUrl url, bool create = true) {
    casement::WindowConfig entry;
    entry.url = std::move(url);
    entry.create = create;
    return entry;
  };
  struct Case {
    const char* what;
    std::vector<casement::WindowConfig> windows;
    std::optional<std::string> site;
  };
  const Case cases[] = {
      {"site's path dropped", {window({Kind::external, "https://Community.Example.org/forum?x=1"})}, site},
      {"loopback with a port", {window({Kind::external, "http://127.0.0.1:47321/"})}, "http://127.0.0.1:47321"},
      {"window not made at start-up skipped",
       {window({Kind::external, "https://a.example/"}, false), window({Kind::external, "https://b.example/"})},
       "https://b.example"},
      {"local front end", {window({Kind::app, "index.html"})}, std::nullopt},
      {"custom protocol", {window({Kind::custom_protocol, "myproto://host/p"})}, std::nullopt},
      {"a file", {window({Kind::external, "file:///srv/page.html"})}, std::nullopt},
      {"no window made", {window({Kind::external, "https://a.example/"}, false)}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new Config for each row, so windows of an earlier row cannot stay behind.
    casement::Config config;
    config.app.windows = c.windows;
    EXPECT_EQ(casement::notification_site(config), c.site) << c.what;
  }
}

TEST(Notifications, OnlyTheSitesMainFrameMayAskAfterAPersonsAction) {
  const NotificationAnswers none;
  const NotificationAnswers allowed{{site, NotificationAnswer::allow}};
  const NotificationAnswers blocked{{site, NotificationAnswer::block}};
  // An allowance for an origin that is not the configured site, as a file edited by hand might
  // hold. It must not win over the check of the asker.
  const NotificationAnswers other_allowed{{"https://other.example", NotificationAnswer::allow}};
  struct Case {
    const char* what;
    // The rows give the address, then whether the main frame asks, then whether a person acted.
    // The last two count as true when left out, so a short row is the favourable case.
    casement::NotificationRequest request;
    std::optional<std::string> site;
    // A reference to one of the maps above, which therefore have to be declared before the table
    // and outlive it.
    const NotificationAnswers& kept;
    NotificationVerdict verdict;
  };
  const std::optional<std::string> the_site = site;
  // Who is asking is settled before the kept answer counts: a frame of the site is denied although
  // the site was allowed, and so is the other origin with its own allowance. In the last row
  // neither side has an origin, and those two absences must not be taken as a match. Port, scheme
  // and sub-domain each make a different origin.
  const Case cases[] = {
      {"site, no answer yet", {"https://community.example.org/t/42"}, the_site, none, NotificationVerdict::ask},
      {"site, allowed before", {"https://community.example.org/"}, the_site, allowed, NotificationVerdict::allow},
      {"site, blocked before", {"https://community.example.org/"}, the_site, blocked, NotificationVerdict::deny},
      {"the site's origin as such", {site}, the_site, allowed, NotificationVerdict::allow},
      {"site from a frame", {"https://community.example.org/", false}, the_site, allowed, NotificationVerdict::deny},
      {"site, no person's action", {"https://community.example.org/", true, false}, the_site, none,
       NotificationVerdict::deny},
      {"other origin", {"https://other.example/"}, the_site, none, NotificationVerdict::deny},
      {"other origin allowed in the file", {"https://other.example/"}, the_site, other_allowed,
       NotificationVerdict::deny},
      {"another port", {"https://community.example.org:8443/"}, the_site, none, NotificationVerdict::deny},
      {"plain http of the site", {"http://community.example.org/"}, the_site, none, NotificationVerdict::deny},
      {"sub-domain", {"https://chat.community.example.org/"}, the_site, none, NotificationVerdict::deny},
      {"local front end", {"casement://localhost/index.html"}, the_site, none, NotificationVerdict::deny},
      {"opaque document", {"about:blank"}, the_site, none, NotificationVerdict::deny},
      {"no site configured", {"https://community.example.org/"}, std::nullopt, allowed, NotificationVerdict::deny},
      {"no site, opaque asker", {"data:text/html,x"}, std::nullopt, none, NotificationVerdict::deny},
  };
  for (const auto& c : cases)
    EXPECT_EQ(casement::decide_notification_request(c.request, c.site, c.kept), c.verdict) << c.what;
}

// Damage is handled at two levels. An entry with an unknown word or a value that is not text is
// dropped by itself, while text that does not parse, or has another shape, gives no answers at
// all.
TEST(Notifications, AnswersFileKeepsWellFormedEntriesAndReadsAnythingElseAsNone) {
  struct Case {
    const char* text;
    NotificationAnswers answers;
  };
  // In the second row "maybe" and true are dropped and c.example stays. In the row cut off before
  // its closing braces even the readable a.example is lost, since the text as a whole is not
  // valid. An allowance listed under another permission is not taken for a notification answer.
  const Case cases[] = {
      {R"({"notifications": {"https://a.example": "allow", "https://b.example": "block"}})",
       {{"https://a.example", NotificationAnswer::allow}, {"https://b.example", NotificationAnswer::block}}},
      {R"({"notifications": {"https://a.example": "maybe", "https://b.example": true, "https://c.example": "block"}})",
       {{"https://c.example", NotificationAnswer::block}}},
      {R"({"notifications": {}, "geolocation": {"https://a.example": "allow"}})", {}},
      {R"({"notifications": ["https://a.example"]})", {}},
      {R"(["allow"])", {}},
      {R"({"notifications": {"https://a.example": "allow")", {}},
      {"", {}},
      {"\xff\xfe{", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(casement::parse_notification_answers(c.text), c.answers) << c.text;

  const NotificationAnswers kept{{site, NotificationAnswer::allow}, {"https://b.example", NotificationAnswer::block}};
  // Writing and reading are checked against each other and not against fixed text, so the layout
  // may change as long as both sides agree.
  EXPECT_EQ(casement::parse_notification_answers(casement::serialise_notification_answers(kept)), kept);
  EXPECT_EQ(casement::parse_notification_answers(casement::serialise_notification_answers({})), NotificationAnswers{});
}

// In C++20 u8string() returns a string of char8_t, which does not convert to std::string, so the
// bytes are copied one by one.
std::string utf8(const fs::path& path) {
  const auto text = path.u8string();
  return {text.begin(), text.end()};
}

// The steps build on each other: each one works on the file the previous one left behind, so their
// order matters.
TEST(Notifications, AnswersFileIsWrittenWholeAndReadBack) {
  const fs::path scratch = fs::temp_directory_path() /
                           ("casement-notifications-test-" +
                            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what a run that stopped early may have left, because the first read expects no file. A
  // missing folder is not an error here.
  fs::remove_all(scratch);
  const std::string file = casement::notification_answers_file(utf8(scratch / "io.vintrel"));
  EXPECT_EQ(fs::path(file).filename(), "permissions.json");

  // Missing: no answers. Written into a folder not there yet, then replaced whole.
  EXPECT_TRUE(casement::read_notification_answers(file).empty());
  const NotificationAnswers first{{site, NotificationAnswer::allow}};
  // The result is empty on success and holds an error otherwise. ASSERT stops the test, as the
  // later steps need the file.
  ASSERT_EQ(casement::write_notification_answers(file, first), std::nullopt);
  EXPECT_EQ(casement::read_notification_answers(file), first);
  // The same site with the opposite answer, so the read below shows that the new answer took the
  // place of the old one.
  const NotificationAnswers second{{site, NotificationAnswer::block}};
  ASSERT_EQ(casement::write_notification_answers(file, second), std::nullopt);
  EXPECT_EQ(casement::read_notification_answers(file), second);
  // Counts the entries of the folder: permissions.json alone may be left, with no temporary file
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "io.vintrel"), fs::directory_iterator()), 1)
      << "the file written beside it was renamed over it";

  // Damaged by hand: no answers, and the next answer writes a good file again.
  std::ofstream(fs::path(file), std::ios::trunc) << "{\"notifications\": {";
  EXPECT_TRUE(casement::read_notification_answers(file).empty());
  // Writing must not depend on being able to read the old content first.
  ASSERT_EQ(casement::write_notification_answers(file, first), std::nullopt);
  EXPECT_EQ(casement::read_notification_answers(file), first);

  // A file where its folder should be: the failure is told, nothing is thrown.
  const std::string blocked = casement::notification_answers_file(utf8(scratch / "io.vintrel" / "permissions.json"));
  // The path runs through permissions.json as if it were a folder, but the previous step left a
  // regular file there, so the folder cannot be made. The caller must get an error value back, and
  // an exception would fail the test.
  EXPECT_NE(casement::write_notification_answers(blocked, first), std::nullopt);
  // Reached only when no ASSERT above ended the test; otherwise the removal at the start of a run
  // with the same seed clears the folder.
  fs::remove_all(scratch);
}

}  // namespace
