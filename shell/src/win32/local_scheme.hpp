#pragma once
// Serves the asset bundle under the application-local origin in one web view, answering as the
// GTK backend's scheme handler answers (assets/asset_server.hpp).

#include "event_tokens.hpp"
#include "webview2.hpp"

#include <casement/context.hpp>

namespace casement::win32 {

// Asks the engine for the local origin's requests, from documents and workers alike, and
// answers them. `context` must outlive the registration, which `tokens` holds.
void serve_local_origin(ICoreWebView2* webview, ComPtr<ICoreWebView2Environment> environment,
                        const AppContext& context, EventTokens& tokens);

}  // namespace casement::win32
