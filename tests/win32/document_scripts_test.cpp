// The page scripts as the WebView2 half adds them to a web view: order, the transport around the
// global script interface, and the gate of a plug-in script, against the real generated policy
// (local pages of "main" may call plugin:opener|open_url; no other window may).
#include "win32/document_scripts.hpp"

#include "generated_context.hpp"

#include "shell/window_registry.hpp"

#include "bridge/invoke_message.hpp"
#include "page_scripts/scripts.hpp"

#include <gtest/gtest.h>

namespace {

class ScriptsHost final : public casement::backend::Host {
public:
  explicit ScriptsHost(std::vector<casement::PageScript> scripts) : scripts_(std::move(scripts)) {}
  const casement::AppContext& context() const override { return context_; }
  const std::vector<casement::PageScript>& page_scripts() const override { return scripts_; }
  casement::opener::Launcher& launcher() override { std::abort(); }
  void receive_call(std::string_view, std::variant<casement::DecodedInvoke, std::string>,
                    std::function<void(const casement::Answer&)>) override {}
  void document_committed(std::string_view) override {}
  void window_closed(std::string_view) override {}
  const casement::WindowRegistry& windows() const override { return windows_; }
  void started_again(const std::string&) override {}

private:
  casement::AppContext context_ = vintrel::generate_context();
  casement::WindowRegistry windows_;
  std::vector<casement::PageScript> scripts_;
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
