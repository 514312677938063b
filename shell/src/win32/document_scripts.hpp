#pragma once
// The page scripts as WebView2 runs them: added once per web view, each run in every document
// of every frame when the document is made.

#include "backend/backend.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace casement::win32 {

namespace scripts {
// An expression yielding function(shell, install): binds `post` to the frame's message channel.
extern const std::string_view transport;
// An expression yielding function(rule, script): runs `script` in admitted documents only.
extern const std::string_view gate;
}  // namespace scripts

// What the transport posts when a document is made, before any call of that document.
inline constexpr std::string_view document_created_message = "casement:document-created";

// The host's page scripts for the window `window_label`, in their order, each as one script to
// add: the global script interface bound to the frame's channel, then the others, a gated one
// inside a check of the caller rule of its command. Without the global script interface there
// is only the transport, which names each new document.
std::vector<std::string> document_scripts(const backend::Host& host, std::string_view window_label);

}  // namespace casement::win32
