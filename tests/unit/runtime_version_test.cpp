// Which installed WebView2 runtime the Windows backend accepts: the version read from the runtime
// folder's name, and the build custom scheme registration needs.
#include "version/runtime_version.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace casement::runtime {
// Failures show the version, not its bytes.
void PrintTo(const Version& version, std::ostream* out) { *out << to_string(version); }
}  // namespace casement::runtime

namespace {

using casement::runtime::parse_version;
using casement::runtime::usable_version;
using casement::runtime::Version;

TEST(RuntimeVersion, ReadsFourWholeNumbersAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<Version> expected;
  };
  const Case cases[] = {
      {"145.0.3800.47", Version{145, 0, 3800, 47}},
      {"0.0.0.0", Version{0, 0, 0, 0}},
      {"4294967295.1.2.3", Version{4294967295u, 1, 2, 3}},
      {"1.2.3.4294967295", Version{1, 2, 3, 4294967295u}},
      {"120.0.01587.10", Version{120, 0, 1587, 10}},
      {"", std::nullopt},
      {"145", std::nullopt},
      {"145.0.3800", std::nullopt},
      {"145.0.3800.47.1", std::nullopt},
      {"145.0.3800.47.", std::nullopt},
      {".145.0.3800.47", std::nullopt},
      {"145..3800.47", std::nullopt},
      {"145.0.3800.", std::nullopt},
      {"145.0.3800.47 ", std::nullopt},
      {" 145.0.3800.47", std::nullopt},
      {"145.0.+3800.47", std::nullopt},
      {"145.0.-3800.47", std::nullopt},
      {"145.0.38x0.47", std::nullopt},
      {"145.0.3800.4x", std::nullopt},
      {"4294967296.0.3800.47", std::nullopt},
      {"145.0.3800.4294967296", std::nullopt},
      {"145,0,3800,47", std::nullopt},
      {"Application", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(parse_version(c.text), c.expected);
  }
}

TEST(RuntimeVersion, AFolderNamedByABuildFrom3240OnIsUsable) {
  struct Case {
    const char* folder;
    std::variant<Version, std::string> expected;
  };
  const std::string unreadable = "WebView2 runtime version unreadable: the folder ";
  const std::string unreadable_tail =
      "\" is not named by a version (four numbers such as 145.0.3800.47)";
  const Case cases[] = {
      {"C:\\x\\145.0.3800.47", Version{145, 0, 3800, 47}},
      {"C:\\x\\135.0.3240.0", Version{135, 0, 3240, 0}},
      {"C:\\x\\135.0.3241.0", Version{135, 0, 3241, 0}},
      // Custom schemes (1587) without nested frames' FrameCreated (3240).
      {"C:\\x\\134.0.3124.93",
       "WebView2 runtime too old: found 134.0.3124.93 (build 3124), need build 3240 or newer"},
      // Only the build counts; the other numbers may be anything.
      {"C:\\x\\999.9.3239.9999",
       "WebView2 runtime too old: found 999.9.3239.9999 (build 3239), need build 3240 or "
       "newer"},
      {"C:\\x\\120.0.1500.10",
       "WebView2 runtime too old: found 120.0.1500.10 (build 1500), need build 3240 or newer"},
      {"C:\\x\\1.0.0.0",
       "WebView2 runtime too old: found 1.0.0.0 (build 0), need build 3240 or newer"},
      // The last component counts, after either separator; an earlier version-like one does not.
      {"Z:/tmp/runtime/145.0.3800.47", Version{145, 0, 3800, 47}},
      {"C:\\145.0.3800.47\\Application",
       unreadable + "\"C:\\145.0.3800.47\\Application" + unreadable_tail},
      {"C:\\x\\145.0.3800.47\\x\\120.0",
       unreadable + "\"C:\\x\\145.0.3800.47\\x\\120.0" + unreadable_tail},
      {"145.0.3800.47", Version{145, 0, 3800, 47}},
      {"", unreadable + "\"" + unreadable_tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(usable_version(c.folder), c.expected);
  }
}

}  // namespace
