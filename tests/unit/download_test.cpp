// Downloads: which ones may ask where to save, from the gestures a web view saw, and the name the
// save dialog suggests for whatever a server or page sent.
#include "download/download.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using casement::download::GestureRecord;
using casement::download::Verdict;
using namespace std::chrono_literals;
// The download cases are small scripts: each is a list of steps replayed against a fresh gesture
// record on a simulated clock, and each download step states the verdict it must get. Navigation
// steps add or drop gestures, and download steps take one out and pass the result to the decision.
// A second table feeds raw names to the suggestion function and compares exact bytes. This
// constant holds the gesture lifetime in milliseconds, the unit the steps use, so the cases at its
// edge can say `lifetime - 1ms`.
constexpr auto lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(casement::gesture_lifetime);

// `gesture` and `no_gesture` are the same call on the record with a different flag, and `commit`
// is the arrival of a new page. `download_while_open` differs from `download` only in telling the
// decision that a dialog is already open.
enum class Event { gesture, no_gesture, shown, commit, download, download_while_open };

// Fields have defaults so that a step names only what its event reads: `{Event::commit}` needs no
// address. A `{}` in the verdict's place, as in the gesture that comes 3s later, is a filler that
// the replay ignores.
struct Step {
  Event event;
  std::string url = {};
  Verdict verdict = Verdict::ask;  // for the downloads
  // Added to the clock before the event runs, so the wait belongs to the step that ends it.
  std::chrono::milliseconds after = {};  // since the step before
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// `count` gestures for other addresses of the page.
std::vector<Step> other_gestures(std::size_t count) {
  std::vector<Step> steps;
  // The index makes each address different, so every gesture is one more entry and none can match
  // the blob address that is downloaded.
  for (std::size_t i = 0; i < count; ++i)
    steps.push_back({Event::gesture, "https://site.example/" + std::to_string(i)});
  return steps;
}

// The blob gesture comes first and is therefore the oldest. With `capacity - 1` others the record
// holds exactly `capacity` gestures and still has it; with `capacity` others there is one too many
// and it must be gone. No step waits, so expiry plays no part.
Case with_others(const char* name, std::size_t others, Verdict verdict) {
  Case c{name, {{Event::gesture, "blob:https://site.example/f"}}};
  for (auto& step : other_gestures(others)) c.steps.push_back(step);
  c.steps.push_back({Event::download, "blob:https://site.example/f", verdict});
  return c;
}

TEST(Downloads, AskOnlyForAddressesAGestureAskedForOneDialogAtATime) {
  // Cases that need another address append `?x` or `?y` to this one: a gesture counts for the
  // exact address, query included.
  const std::string file = "https://site.example/file.zip";
  const Case cases[] = {
      {"a gesture's address asks", {{Event::gesture, file}, {Event::download, file, Verdict::ask}}},
      {"no navigation", {{Event::download, file, Verdict::refuse_without_gesture}}},
      {"a navigation without gesture",
       {{Event::no_gesture, file}, {Event::download, file, Verdict::refuse_without_gesture}}},
      {"another address",
       {{Event::gesture, file}, {Event::download, file + "?x", Verdict::refuse_without_gesture}}},
      {"a dialog is open",
       {{Event::gesture, file}, {Event::download_while_open, file, Verdict::refuse_busy}}},
      {"no gesture while a dialog is open",
       {{Event::download_while_open, file, Verdict::refuse_without_gesture}}},
      {"one gesture, one download",
       {{Event::gesture, file}, {Event::download, file, Verdict::ask},
        {Event::download, file, Verdict::refuse_without_gesture}}},
      {"a refused download still used its gesture",
       {{Event::gesture, file}, {Event::download_while_open, file, Verdict::refuse_busy},
        {Event::download, file, Verdict::refuse_without_gesture}}},
      {"two gestures, two downloads",
       {{Event::gesture, file}, {Event::gesture, file}, {Event::download, file, Verdict::ask},
        {Event::download, file, Verdict::ask}}},
      {"a redirect keeps its navigation's gesture",
       {{Event::gesture, "https://site.example/get"}, {Event::gesture, file},
        {Event::download, file, Verdict::ask}}},
      {"a new page ends every gesture",
       {{Event::gesture, file}, {Event::commit},
        {Event::download, file, Verdict::refuse_without_gesture}}},
      {"a gesture after the new page counts",
       {{Event::commit}, {Event::gesture, file}, {Event::download, file, Verdict::ask}}},
      with_others("the oldest of a full record is kept", GestureRecord::capacity - 1, Verdict::ask),
      with_others("the oldest beyond the bound is dropped", GestureRecord::capacity,
                  Verdict::refuse_without_gesture),
      // A gesture lasts as long as the engine's activation, and a page cannot keep it for later.
      {"a download just within the lifetime",
       {{Event::gesture, file}, {Event::download, file, Verdict::ask, lifetime - 1ms}}},
      {"a download once the gesture lapsed",
       {{Event::gesture, file}, {Event::download, file, Verdict::refuse_without_gesture, lifetime}}},
      {"a newer gesture for the address lives on",
       {{Event::gesture, file}, {Event::gesture, file, {}, 3s},
        {Event::download, file, Verdict::ask, lifetime - 1s}}},
      {"an answer the frame showed drops the gesture",
       {{Event::gesture, file}, {Event::shown, file},
        {Event::download, file, Verdict::refuse_without_gesture}}},
      {"the same address again without a gesture drops it",
       {{Event::gesture, file}, {Event::no_gesture, file},
        {Event::download, file, Verdict::refuse_without_gesture}}},
      {"another address shown keeps it",
       {{Event::gesture, file}, {Event::shown, file + "?x"}, {Event::no_gesture, file + "?y"},
        {Event::download, file, Verdict::ask}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GestureRecord record;
    // Time moves only through the steps, so no case sleeps or depends on the speed of the machine.
    auto now = GestureRecord::Clock::time_point{} + 1h;
    for (const auto& step : c.steps) {
      // In "a newer gesture for the address lives on" the gestures fall at 0s and 3s and the
      // download at `lifetime + 2s`. The first has lapsed, while the second is `lifetime - 1s` old
      // and still allows the dialog.
      now += step.after;
      switch (step.event) {
        case Event::gesture:
        case Event::no_gesture:
          record.navigation(step.url, step.event == Event::gesture, now);
          break;
        case Event::shown:
          record.shown(step.url);
          break;
        case Event::commit:
          record.page_changed();
          break;
        case Event::download:
        case Event::download_while_open: {
          const bool open = step.event == Event::download_while_open;
          // `take` runs whether or not a dialog is open, which is why a download refused as busy
          // has still used up its gesture. When both reasons apply, the missing gesture is the
          // verdict expected, not the open dialog.
          EXPECT_EQ(casement::download::decide(record.take(step.url, now), open), step.verdict)
              << step.url;
          break;
        }
      }
    }
  }
}

TEST(Downloads, SuggestedNamesCannotLeaveTheFolderHideOrMislead) {
  // 300 bytes, well over the 200 of the longest names expected below.
  const std::string long_stem(300, 'a');
  std::string accented;
  // Each of these characters takes two bytes in UTF-8, so the 150 make 300 bytes. After a one-byte
  // "a", 99 of them fit in 199 bytes; a cut at byte 200 would split the next one, hence `substr(0,
  // 198)`.
  for (int i = 0; i < 150; ++i) accented += "\u00e9";
  // A short extension survives the cut (196 + 4 = 200 bytes), while one of 20 letters is given up
  // and the stem fills all 200. The NUL row passes its length of 12, since a plain literal would
  // end at the NUL. The literal with `\x01` is split because the "b" after it would be read as
  // another hex digit.
  const struct {
    std::string sent;
    std::string suggested;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"\u540d\u524d.txt", "\u540d\u524d.txt"},
      {"../../.bashrc", "bashrc"},
      {"a/b", "b"},
      {"a\\b", "b"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\me\\evil.bat", "evil.bat"},
      {"\\\\server\\share\\", "download"},
      {"dir/", "download"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"...", "download"},
      {" . hidden.txt . ", "hidden.txt"},
      {"x.pdf...", "x.pdf"},
      {"\u202etxt.exe", "txt.exe"},
      {"\u2066inner\u2069.txt\u200f", "inner.txt"},
      {"zero\u200bwidth\ufeff.txt", "zerowidth.txt"},
      {"a\x01" "b\x7f\tc\r\n.txt", "abc.txt"},
      {std::string("nul\0byte.txt", 12), "nulbyte.txt"},
      {"\u0085next line.txt", "next line.txt"},
      {"bad\xff.txt", "bad\ufffd.txt"},
      {"\xe2\x80", "\ufffd"},
      {"what?<a>:b|c*\"d\".txt", "what__a__b_c__d_.txt"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"Com1.log", "_Com1.log"},
      {"COM0", "COM0"},
      {"console.txt", "console.txt"},
      {long_stem + ".txt", std::string(196, 'a') + ".txt"},
      {long_stem + "." + std::string(20, 'c'), std::string(200, 'a')},
      {"a" + accented, "a" + accented.substr(0, 198)},
      {"/x/" + long_stem, std::string(200, 'a')},
  };
  for (const auto& c : cases) {
    const auto name = casement::download::suggested_name(c.sent);
    EXPECT_EQ(name, c.suggested) << "sent \"" << c.sent << "\"";
    // The limit counts bytes, not characters, and is checked for every row, not just the long
    // ones.
    EXPECT_LE(name.size(), casement::download::max_name_bytes);
  }
}

}  // namespace
