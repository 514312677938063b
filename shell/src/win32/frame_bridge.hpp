#pragma once
// The shell's end of the command bridge in one web view: the calls of its top document and of
// every frame inside it, each with the origin and address the engine reports for the document
// that sent it, and each answer posted back to the frame that asked.

#include "event_tokens.hpp"
#include "navigation_policy.hpp"
#include "webview2.hpp"

#include "backend/backend.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace casement::win32 {

class FrameBridge {
public:
  // Listens to `webview`'s messages and frames, and decides its frames' navigations. The host
  // and the launches must outlive the bridge.
  FrameBridge(backend::Host& host, Launches& launches, std::string label,
              ICoreWebView2* webview);
  FrameBridge(const FrameBridge&) = delete;
  FrameBridge& operator=(const FrameBridge&) = delete;
  ~FrameBridge();

  // A navigation of the top document, by the engine's id, started; its content began loading
  // (the engine's word that a new document, maybe its error page, replaces the old one); it
  // ended. One that ends without content (cancelled, a download, an answer without a body)
  // leaves the old document in place. A later navigation takes over from an earlier one.
  void top_navigation_started(UINT64 navigation);
  void top_content_loading(UINT64 navigation);
  void top_navigation_ended(UINT64 navigation);

private:
  struct Frame;
  using Post = std::function<void(const std::string& json)>;

  void adopt(ICoreWebView2Frame* frame, std::shared_ptr<Frame> parent);
  void receive(ICoreWebView2WebMessageReceivedEventArgs* args, std::vector<std::string> ancestors,
               Post post);
  void commit_top_document();
  std::string top_url() const;
  std::vector<std::string> ancestors_of(const Frame& frame) const;

  backend::Host& host_;
  Launches& launches_;
  std::string label_;
  ComPtr<ICoreWebView2> webview_;
  // The top navigation under way that has not loaded content yet.
  std::optional<UINT64> pending_navigation_;
  std::vector<std::shared_ptr<Frame>> frames_;
  EventTokens tokens_;
};

}  // namespace casement::win32
