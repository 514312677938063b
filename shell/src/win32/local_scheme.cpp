/*
 * Answers a web view's requests for the local origin from the asset server. serve_local_origin
 * first sets a filter that selects the requests, then installs a handler that passes each one to
 * answer. That function reads the address, has serve_asset make a status, headers and body, and
 * wraps them in a response created by the environment.
 */
#include "local_scheme.hpp"

#include "engine_text.hpp"

#include "assets/asset_server.hpp"
#include "url/local_origin.hpp"

#include <shlwapi.h>

#include <cstdio>
#include <string>

namespace casement::win32 {
namespace {

constexpr wchar_t local_requests[] = L"casement://localhost/*";

void answer(ICoreWebView2WebResourceRequestedEventArgs* args, ICoreWebView2Environment* environment,
            const AppContext& context) {
  ICoreWebView2WebResourceRequest* raw_request = nullptr;
  if (FAILED(args->get_Request(&raw_request)) || !raw_request) return;
  // The getter hands over a reference the caller must release, so it is adopted rather than
  // counted again.
  const auto request = ComPtr<ICoreWebView2WebResourceRequest>::adopt(raw_request);
  const auto url = engine_string([&](LPWSTR* out) { return request->get_Uri(out); });
  // The filter names the local origin only; anything else keeps the engine's own answer.
  if (!url || !is_local_address(*url)) return;
  const auto served = serve_asset(context.assets, context.config.app.security, *url);
  // SHCreateMemStream copies the bytes, so the stream does not depend on `served` once it is made.
  const auto body = ComPtr<IStream>::adopt(SHCreateMemStream(
      served.body.empty() ? nullptr : served.body.data(), static_cast<UINT>(served.body.size())));
  ICoreWebView2WebResourceResponse* raw_response = nullptr;
  const HRESULT made = environment->CreateWebResourceResponse(
      body.Get(), served.status, wide(reason_phrase(served.status)).c_str(),
      wide(header_lines(served)).c_str(), &raw_response);
  const auto response = ComPtr<ICoreWebView2WebResourceResponse>::adopt(raw_response);
  if (FAILED(made) || !response) {
    // Returning without put_Response leaves the request to the engine, so the log line is the only
    // trace of the failure here.
    std::fprintf(stderr, "casement: no answer for %s (%s)\n", url->c_str(), hresult_text(made).c_str());
    return;
  }
  args->put_Response(response.Get());
}

}  // namespace

void serve_local_origin(ICoreWebView2* webview, ComPtr<ICoreWebView2Environment> environment,
                        const AppContext& context, EventTokens& tokens) {
  // The plain filter misses some requests of frames; the one with source kinds sees them all.
  ComPtr<ICoreWebView2_22> with_kinds;
  // On a runtime without this interface the pointer stays null, which is what selects the plain
  // filter below.
  ComPtr<ICoreWebView2>(webview).As(&with_kinds);
  if (with_kinds)
    with_kinds->AddWebResourceRequestedFilterWithRequestSourceKinds(
        local_requests, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  else
    webview->AddWebResourceRequestedFilter(local_requests, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  // The handler keeps its own reference to the environment, which it needs for making responses,
  // but holds the context only by reference.
  tokens.listen(webview, &ICoreWebView2::add_WebResourceRequested,
                &ICoreWebView2::remove_WebResourceRequested,
                [environment, &context](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                  answer(args, environment.Get(), context);
                  return S_OK;
                });
}

}  // namespace casement::win32
