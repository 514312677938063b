// The page scripts as the WebView2 half adds them to a web view: order, the transport around the
// global script interface, and the gate of a plug-in script, against the real generated policy
// (local pages of "main" may call plugin:opener|open_url; no other window may).
#include "win32/document_scripts.hpp"

#include "generated_context.hpp"

#include "quiet_host.hpp"

#include "page_scripts/scripts.hpp"

#include <gtest/gtest.h>

namespace {

// The generated policy decides the gates.
class ScriptsHost final : public test_support::QuietHost {
public:
  explicit ScriptsHost(std::vector<casement::PageScript> scripts)
      : QuietHost(vintrel::generate_context(), std::move(scripts)) {}
};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(DocumentScripts, EachPageScriptInOrderWithTheInterfaceBoundToTheFrame) {
  const std::string plain = "window.__plain = 1;";
  const std::string links(casement::scripts::opener_links);
  ScriptsHost host({{std::string(casement::scripts::bridge), ""},
                    {plain, ""},
                    {links, "plugin:opener|open_url"}});

  const auto main = casement::win32::document_scripts(host, "main");
  ASSERT_EQ(main.size(), 3u);
  // The transport, called with the global script interface's function of `post`.
  EXPECT_TRUE(main[0].starts_with("(" + std::string(casement::win32::scripts::transport)));
  EXPECT_TRUE(contains(main[0], casement::scripts::bridge));
  EXPECT_TRUE(contains(main[0], casement::win32::document_created_message));
  EXPECT_EQ(main[1], plain);
  // The opener's links only where the policy admits local callers: inside the gate.
  EXPECT_TRUE(main[2].starts_with("(" + std::string(casement::win32::scripts::gate)));
  EXPECT_TRUE(contains(main[2], R"({"local":true,"localOrigin":"casement://localhost"})"));
  EXPECT_TRUE(contains(main[2], links));

  // A window whose pages may not call the command never gets the script.
  const auto other = casement::win32::document_scripts(host, "other");
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[1], plain);
}

TEST(DocumentScripts, WithoutTheGlobalInterfaceOnlyTheTransportRuns) {
  ScriptsHost host({{"", ""}, {"window.__plain = 1;", ""}});
  const auto scripts = casement::win32::document_scripts(host, "main");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(scripts[0].ends_with("null);")) << scripts[0];
}

}  // namespace
