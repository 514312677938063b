/*
 * Implements the header collections and the request and response objects on top of plain ordered
 * lists of name and value. Lookup goes through first(), so the earliest match wins and case does
 * not matter, for requests and responses alike. The environment's header text enters through
 * parse_headers, and a finished response leaves through Response::seen, which copies everything
 * into UTF-8 strings and reads the body stream to its end.
 */
#include "http.hpp"

#include <algorithm>
#include <cwctype>

namespace standin {
namespace {

// Header names compare without regard to case, as HTTP's do.
bool same_name(std::wstring_view a, std::wstring_view b) {
  // The lengths are compared first because std::equal is given no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(x) == std::towlower(y);
         });
}

// The pointer leads into the list and is good until the list changes. The name must not be null,
// which the callers check.
const std::wstring* first(const HeaderList& headers, LPCWSTR name) {
  for (const auto& [n, v] : headers)
    if (same_name(n, name)) return &v;
  return nullptr;
}

HRESULT get_header(const HeaderList& headers, LPCWSTR name, LPWSTR* value) {
  if (!name || !value) return E_POINTER;
  const auto* found = first(headers, name);
  // The out pointer is nulled as well as the error returned, so a caller that frees it regardless
  // does no harm.
  if (!found) {
    *value = nullptr;
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  return give_string(*found, value);
}

HRESULT contains(const HeaderList& headers, LPCWSTR name, BOOL* value) {
  if (!name || !value) return E_POINTER;
  *value = first(headers, name) != nullptr;
  return S_OK;
}

std::wstring trimmed(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return std::wstring(text);
}

}  // namespace

// Splits on CR LF and then on the first colon, so values may contain colons. "A:
// 1\r\nbad\r\nB:x:y" gives (A, 1) and (B, x:y); the line without a colon is skipped.
HeaderList parse_headers(std::wstring_view text) {
  HeaderList headers;
  while (!text.empty()) {
    const auto end = text.find(L"\r\n");
    // On the last line `end` is npos, and substr then takes all that is left.
    const auto line = text.substr(0, end);
    // Moves on before the line is examined, so the `continue` below can't repeat the same line for
    // ever.
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 2);
    const auto colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return headers;
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return get_header(headers_, name, value);
}
HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* value) {
  return contains(headers_, name, value);
}
HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_POINTER;
  // Drops every header of that name, whatever its case, so one remains afterwards. The new one
  // goes to the end: setting A on the list A, B leaves B, A.
  RemoveHeader(name);
  headers_.emplace_back(name, value);
  return S_OK;
}
HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  if (!name) return E_POINTER;
  std::erase_if(headers_, [&](const auto& header) { return same_name(header.first, name); });
  return S_OK;
}

// Adds without looking for the name, so repeated headers are kept in order. GetHeader returns the
// first of them, while seen() lists them all.
HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_POINTER;
  headers_.emplace_back(name, value);
  return S_OK;
}
HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* value) {
  return contains(headers_, name, value);
}
HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return get_header(headers_, name, value);
}

// A new object already counts one reference, so it is adopted; sharing it would add a second that
// nobody releases.
Request::Request(std::wstring uri, HeaderList headers)
    : uri_(std::move(uri)), headers_(Ref<RequestHeaders>::adopt(new RequestHeaders(std::move(headers)))) {}

HRESULT Request::put_Uri(LPCWSTR value) {
  if (!value) return E_POINTER;
  uri_ = value;
  return S_OK;
}
HRESULT Request::put_Method(LPCWSTR value) {
  if (!value) return E_POINTER;
  method_ = value;
  return S_OK;
}
HRESULT Request::get_Content(IStream** value) {
  if (!value) return E_POINTER;
  *value = nullptr;  // a GET carries no body
  return S_OK;
}
HRESULT Request::get_Headers(ICoreWebView2HttpRequestHeaders** value) {
  if (!value) return E_POINTER;
  *value = headers_.give();
  return S_OK;
}

// {6e1f4f0a-3c1e-4b8e-9a51-5a7d0c2b9e11}
const GUID Response::id = {0x6e1f4f0a, 0x3c1e, 0x4b8e, {0x9a, 0x51, 0x5a, 0x7d, 0x0c, 0x2b, 0x9e, 0x11}};

// A null stream is accepted and means a response without a body.
Response::Response(IStream* content, int status, std::wstring reason, HeaderList headers)
    : content_(content), status_(status), reason_(std::move(reason)),
      headers_(Ref<ResponseHeaders>::adopt(new ResponseHeaders(std::move(headers)))) {}

void* Response::find(REFIID iid) {
  // Returns the Response itself and not an interface, so the caller must cast the result back to
  // Response*. QueryInterface adds the reference, as for any other id.
  if (iid == id) return this;
  return as_if<ICoreWebView2WebResourceResponse>(this, iid);
}

HRESULT Response::get_Content(IStream** value) {
  if (!value) return E_POINTER;
  *value = content_.get();
  if (*value) (*value)->AddRef();
  return S_OK;
}
HRESULT Response::put_Content(IStream* value) {
  content_ = Held<IStream>(value);
  return S_OK;
}
HRESULT Response::get_Headers(ICoreWebView2HttpResponseHeaders** value) {
  if (!value) return E_POINTER;
  *value = headers_.give();
  return S_OK;
}
HRESULT Response::get_StatusCode(int* value) {
  if (!value) return E_POINTER;
  *value = status_;
  return S_OK;
}
HRESULT Response::put_StatusCode(int value) {
  status_ = value;
  return S_OK;
}
HRESULT Response::put_ReasonPhrase(LPCWSTR value) {
  if (!value) return E_POINTER;
  reason_ = value;
  return S_OK;
}

// Takes a copy as things stand at the call, so the host's later changes don't show in it.
Response::Seen Response::seen() const {
  Seen out{status_, utf8(reason_), {}, {}};
  for (const auto& [name, value] : headers_->list()) out.headers.emplace_back(utf8(name), utf8(value));
  if (content_) {
    // From the start, as the engine reads a stream it is given.
    const LARGE_INTEGER start{};
    // Moves the position of the host's own stream, which is left wherever the reading stops.
    content_->Seek(start, STREAM_SEEK_SET, nullptr);
    char buffer[4096];
    ULONG read = 0;
    // Both checks are needed: the end of a stream can be reported as success with zero bytes. A
    // read that fails ends the loop and keeps the bytes gathered so far.
    while (SUCCEEDED(content_->Read(buffer, sizeof buffer, &read)) && read > 0)
      out.body.append(buffer, read);
  }
  return out;
}

}  // namespace standin
