#include "frame_bridge.hpp"

#include "document_scripts.hpp"
#include "engine_text.hpp"
#include "navigation_policy.hpp"

#include "bridge/invoke_message.hpp"
#include <casement/url.hpp>

#include <algorithm>
#include <cstdio>

namespace casement::win32 {

// A frame inside the top document, as long as the engine has it. Its handlers point at it; they
// go with its registrations, which go with it.
struct FrameBridge::Frame : std::enable_shared_from_this<Frame> {
  Frame(ComPtr<ICoreWebView2Frame2> frame, std::shared_ptr<Frame> parent)
      : frame(std::move(frame)), parent(std::move(parent)) {}
  ComPtr<ICoreWebView2Frame2> frame;
  std::shared_ptr<Frame> parent;  // none: a frame of the top document
  // The address of its document, as the engine last reported it: the source of its latest
  // message or the last navigation it was let to start. Empty before either, which reads as an
  // opaque origin.
  std::string url;
  EventTokens tokens;
};

namespace {

void warn(const std::string& text) { std::fprintf(stderr, "casement: %s\n", text.c_str()); }

}  // namespace

FrameBridge::FrameBridge(backend::Host& host, Launches& launches, std::string label,
                         ICoreWebView2* webview)
    : host_(host), launches_(launches), label_(std::move(label)), webview_(webview) {
  tokens_.listen(webview, &ICoreWebView2::add_WebMessageReceived,
                 &ICoreWebView2::remove_WebMessageReceived,
                 [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                   const auto text =
                       engine_string([&](LPWSTR* out) { return args->TryGetWebMessageAsString(out); });
                   if (text && *text == document_created_message) {
                     commit_top_document();
                     return S_OK;
                   }
                   receive(args, {}, [webview = webview_](const std::string& json) {
                     webview->PostWebMessageAsJson(wide(json).c_str());
                   });
                   return S_OK;
                 });
  ComPtr<ICoreWebView2_4> with_frames;
  webview_.As(&with_frames);
  if (!with_frames) {
    warn("this WebView2 runtime reports no frames: only top documents can call the shell");
    return;
  }
  tokens_.listen(with_frames.Get(), &ICoreWebView2_4::add_FrameCreated,
                 &ICoreWebView2_4::remove_FrameCreated,
                 [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
                   ICoreWebView2Frame* frame = nullptr;
                   if (SUCCEEDED(args->get_Frame(&frame)) && frame) {
                     adopt(frame, nullptr);
                     frame->Release();
                   }
                   return S_OK;
                 });
}

// Frames first: their registrations are on objects the top's outlive.
FrameBridge::~FrameBridge() {
  frames_.clear();
  tokens_.remove_all();
}

void FrameBridge::top_navigation_started(UINT64 navigation) { pending_navigation_ = navigation; }

// An error page is a new document too: the old one is gone all the same.
void FrameBridge::top_content_loading(UINT64 navigation) {
  if (pending_navigation_ == navigation) commit_top_document();
}

void FrameBridge::top_navigation_ended(UINT64 navigation) {
  if (pending_navigation_ == navigation) pending_navigation_.reset();
}

// Once per navigation: when its content starts loading, or by the new document's own word (sent
// before any call of it) should that come first. A document's word while no navigation is under
// way changes nothing, so a page cannot drop its window's listeners at will.
void FrameBridge::commit_top_document() {
  if (!std::exchange(pending_navigation_, std::nullopt)) return;
  host_.document_committed(label_);
}

std::string FrameBridge::top_url() const {
  return engine_string([&](LPWSTR* out) { return webview_->get_Source(out); }).value_or("");
}

// The origins around a frame's document, innermost first, from the frames the engine reported
// and the addresses it let them load.
std::vector<std::string> FrameBridge::ancestors_of(const Frame& frame) const {
  std::vector<std::string> ancestors;
  for (const Frame* around = frame.parent.get(); around; around = around->parent.get())
    ancestors.push_back(url_origin(around->url));
  ancestors.push_back(url_origin(top_url()));
  return ancestors;
}

void FrameBridge::adopt(ICoreWebView2Frame* created, std::shared_ptr<Frame> parent) {
  ComPtr<ICoreWebView2Frame2> frame2;
  ComPtr<ICoreWebView2Frame>(created).As(&frame2);
  if (!frame2) return;  // a runtime without frame messages: nothing to listen to
  auto record = std::make_shared<Frame>(frame2, std::move(parent));
  Frame* frame = record.get();
  frames_.push_back(std::move(record));

  frame->tokens.listen(frame2.Get(), &ICoreWebView2Frame2::add_WebMessageReceived,
                       &ICoreWebView2Frame2::remove_WebMessageReceived,
                       [this, frame](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                         // The engine's word on where the frame's document is, newer than any
                         // navigation it reported.
                         if (auto source = engine_string([&](LPWSTR* out) { return args->get_Source(out); }))
                           frame->url = std::move(*source);
                         receive(args, ancestors_of(*frame), [target = frame->frame](const std::string& json) {
                           target->PostWebMessageAsJson(wide(json).c_str());
                         });
                         return S_OK;
                       });
  frame->tokens.listen(frame2.Get(), &ICoreWebView2Frame2::add_NavigationStarting,
                       &ICoreWebView2Frame2::remove_NavigationStarting,
                       [this, frame](ICoreWebView2Frame*, ICoreWebView2NavigationStartingEventArgs* args) {
                         const auto top = top_url();
                         if (launches_.navigation(args, top))
                           frame->url = engine_string([&](LPWSTR* out) { return args->get_Uri(out); })
                                            .value_or("");
                         return S_OK;
                       });
  frame->tokens.listen(frame2.Get(), &ICoreWebView2Frame::add_Destroyed,
                       &ICoreWebView2Frame::remove_Destroyed, [this, frame](ICoreWebView2Frame*, IUnknown*) {
                         // Its children keep it as their parent until they go too.
                         const auto at = std::find_if(frames_.begin(), frames_.end(),
                                                      [&](const auto& f) { return f.get() == frame; });
                         if (at != frames_.end()) {
                           auto gone = std::move(*at);
                           frames_.erase(at);
                           gone->tokens.remove_all();
                         }
                         return S_OK;
                       });
  ComPtr<ICoreWebView2Frame7> with_children;
  frame2.As(&with_children);
  if (with_children)
    frame->tokens.listen(with_children.Get(), &ICoreWebView2Frame7::add_FrameCreated,
                         &ICoreWebView2Frame7::remove_FrameCreated,
                         [this, frame](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
                           ICoreWebView2Frame* child = nullptr;
                           if (SUCCEEDED(args->get_Frame(&child)) && child) {
                             adopt(child, frame->shared_from_this());
                             child->Release();
                           }
                           return S_OK;
                         });
}

void FrameBridge::receive(ICoreWebView2WebMessageReceivedEventArgs* args,
                          std::vector<std::string> ancestors, Post post) {
  const auto url = engine_string([&](LPWSTR* out) { return args->get_Source(out); });
  const auto text = engine_string([&](LPWSTR* out) { return args->TryGetWebMessageAsString(out); });
  // Messages that are no text are not the bridge's; a frame's new document names itself to no
  // purpose, only the top one's counts.
  if (!url || !text || *text == document_created_message) return;
  // The page's transport refuses calls over the limit; one that comes all the same is not read.
  if (text->size() > max_invoke_text_bytes) {
    post(encode_answer_text(leading_invoke_id(*text), Answer::failure_text(oversize_call_failure())));
    return;
  }
  auto message = decode_invoke_text(*text, url_origin(*url), *url, std::move(ancestors));
  // A message without an id is answered all the same, as on Linux; the transport never sends
  // one so, and ignores an answer that names no call.
  const auto id = message ? message->id : std::nullopt;
  host_.receive_call(label_, decode_invoke(std::move(message)),
                     [post = std::move(post), id](const Answer& answer) {
                       post(encode_answer_text(id, answer));
                     });
}

}  // namespace casement::win32
