#pragma once
// The windows and web views the backend has made, by label, in the order they were made.

#include "backend/backend.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace casement {

class WindowRegistry {
public:
  // A window the backend made, the web view filling it labelled alike.
  void add(std::string label, backend::NewWindow made);
  // Another web view inside the window `window` (the web view lives as long as that window).
  void add_webview(std::string label, backend::Webview& webview);

  // Null when none has the label.
  backend::Window* window(std::string_view label) const;
  backend::Webview* webview(std::string_view label) const;
  // Labels in the order the windows and web views were made.
  std::vector<std::string> windows() const;
  std::vector<std::string> webviews() const;
  bool empty() const { return windows_.empty(); }

  // Drops the window and every web view inside it; the labels of those web views, none when no
  // window has the label.
  std::vector<std::string> forget(std::string_view label);

  // Takes every window down, newest first, as the application ends.
  void clear();

private:
  struct Entry {
    std::string label;
    std::unique_ptr<backend::Window> window;
  };
  struct WebviewEntry {
    std::string label;
    backend::Webview* webview;
  };
  std::vector<Entry> windows_;
  std::vector<WebviewEntry> webviews_;
};

}  // namespace casement
