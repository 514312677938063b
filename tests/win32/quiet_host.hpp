#pragma once
// A host for tests of one piece of the Windows backend: it holds the context and page scripts it
// is given and ignores what the piece under test does not report. A test overrides what it watches.

#include "backend/backend.hpp"
#include "bridge/invoke_message.hpp"
#include "shell/window_registry.hpp"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class QuietHost : public casement::backend::Host {
public:
  explicit QuietHost(casement::AppContext context, std::vector<casement::PageScript> scripts = {})
      : context_(std::move(context)), scripts_(std::move(scripts)) {}
  const casement::AppContext& context() const override { return context_; }
  const casement::RgbaImage* window_icon() const override { return nullptr; }
  const std::vector<casement::PageScript>& page_scripts() const override { return scripts_; }
  casement::opener::Launcher& launcher() override { std::abort(); }  // nothing here launches
  void receive_call(std::string_view, std::variant<casement::DecodedInvoke, std::string>,
                    std::function<void(const casement::Answer&)>) override {}
  void document_committed(std::string_view) override {}
  void window_closed(std::string_view) override {}
  const casement::WindowRegistry& windows() const override { return windows_; }
  void started_again(const std::string&) override {}

private:
  casement::AppContext context_;
  std::vector<casement::PageScript> scripts_;
  casement::WindowRegistry windows_;
};

}  // namespace test_support
