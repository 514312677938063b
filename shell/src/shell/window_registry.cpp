/*
 * Keeps two lists in the order of adding, one owning the windows and one pointing at the web views
 * inside them, and searches both linearly by label. The web view pointers are borrowed, so removal
 * drops them before the window that holds them is destroyed.
 */
#include "shell/window_registry.hpp"

#include <algorithm>

namespace casement {
namespace {

// Serves both lists, const or not, since both entry types have a `label`; if a label is repeated,
// the earliest entry wins.
template <class Entries>
auto find(Entries& entries, std::string_view label) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& entry) { return entry.label == label; });
}

template <class Entries>
std::vector<std::string> labels(const Entries& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) out.push_back(entry.label);
  return out;
}

}  // namespace

void WindowRegistry::add(std::string label, backend::NewWindow made) {
  // The label is copied here because the next line moves it away.
  webviews_.push_back({label, made.webview});
  windows_.push_back({std::move(label), std::move(made.window)});
}

void WindowRegistry::add_webview(std::string label, backend::Webview& webview) {
  webviews_.push_back({std::move(label), &webview});
}

backend::Window* WindowRegistry::window(std::string_view label) const {
  auto it = find(windows_, label);
  return it == windows_.end() ? nullptr : it->window.get();
}

backend::Webview* WindowRegistry::webview(std::string_view label) const {
  auto it = find(webviews_, label);
  return it == webviews_.end() ? nullptr : it->webview;
}

std::vector<std::string> WindowRegistry::windows() const { return labels(windows_); }
std::vector<std::string> WindowRegistry::webviews() const { return labels(webviews_); }

std::vector<std::string> WindowRegistry::forget(std::string_view label) {
  auto it = find(windows_, label);
  if (it == windows_.end()) return {};
  std::vector<std::string> gone;
  std::erase_if(webviews_, [&](const WebviewEntry& entry) {
    // The web view is asked for its window, since one added by `add_webview` may have a label of
    // its own. This calls into it, so the window must still be alive here.
    if (entry.webview->window_label() != label) return false;
    gone.push_back(entry.label);
    return true;
  });
  // Out of the list before it is destroyed: destroying it may call back into the shell.
  auto window = std::move(it->window);
  windows_.erase(it);
  window.reset();
  return gone;
}

void WindowRegistry::clear() {
  webviews_.clear();
  while (!windows_.empty()) {
    // Each window is off the list before it is destroyed, so a close reported during its
    // destruction finds no entry in `forget` and gets an empty result.
    auto window = std::move(windows_.back().window);
    windows_.pop_back();
    window.reset();
  }
}

}  // namespace casement
