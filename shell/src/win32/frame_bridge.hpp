#pragma once
// The shell's end of the command bridge in one web view: the calls of its top document and of
// every frame inside it, each with the origin and address the engine reports for the document
// that sent it, and each answer posted back to the frame that asked.

#include "event_tokens.hpp"
#include "navigation_policy.hpp"
#include "webview2.hpp"

#include "backend/backend.hpp"

#include <memory>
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

  // The top document is being replaced by the navigation that just started, or that navigation
  // ended. The new document names itself when it is made; until it has, or when the navigation
  // ends without it, it counts as committed when the navigation ends.
  void top_navigation_started();
  void top_navigation_completed();
  // The navigation was cancelled: the old document stays.
  void top_navigation_cancelled();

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
  bool top_document_pending_ = false;
  std::vector<std::shared_ptr<Frame>> frames_;
  EventTokens tokens_;
};

}  // namespace casement::win32
