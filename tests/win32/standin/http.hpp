/*
 * Models a web request and its response as COM objects that a host can read and change. Request
 * and Response each own a separate header object and hand out references to it, so edits a host
 * makes through get_Headers change the message itself. Both header classes wrap a HeaderList, a
 * vector and not a map, which preserves order and repeated names. Iterators and header subsets are
 * not offered and answer E_NOTIMPL.
 */
#pragma once
// The stand-in's requests, responses and their headers, as a host reads and makes them.

#include "engine.hpp"

#include "win32/webview2.hpp"

#include <string>
#include <utility>
#include <vector>

namespace standin {

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Headers the host may replace or remove, unlike the response's, which can be appended to but not
// taken back.
class RequestHeaders final : public Counted<ICoreWebView2HttpRequestHeaders> {
public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2HttpRequestHeaders>(this, id); }
  HeaderList headers_;
};

// Grows by AppendHeader, which keeps repeated names as separate entries.
class ResponseHeaders final : public Counted<ICoreWebView2HttpResponseHeaders> {
public:
  explicit ResponseHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator**) override {
    return E_NOTIMPL;
  }
  // Lends the live list to Response::seen. An append may move its entries, so don't keep pointers
  // into it.
  const HeaderList& list() const { return headers_; }

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2HttpResponseHeaders>(this, id); }
  HeaderList headers_;
};

class Request final : public Counted<ICoreWebView2WebResourceRequest> {
public:
  Request(std::wstring uri, HeaderList headers);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return give_string(uri_, value); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* value) override { return give_string(method_, value); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
  // Refuses a body, which matches get_Content answering with a null stream even after put_Method
  // has changed the method.
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** value) override;

private:
  void* find(REFIID id) override { return as_if<ICoreWebView2WebResourceRequest>(this, id); }
  std::wstring uri_;
  std::wstring method_ = L"GET";
  // Reference counted apart from the request, so a host may keep the collection after releasing
  // the request.
  Ref<RequestHeaders> headers_;
};

// A response the environment made for the host; the engine reads it back through `seen`.
class Response final : public Counted<ICoreWebView2WebResourceResponse> {
public:
  // Takes its own reference on `content`, so the caller still has to release the one it holds.
  Response(IStream* content, int status, std::wstring reason, HeaderList headers);
  HRESULT STDMETHODCALLTYPE get_Content(IStream** value) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* value) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** value) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* value) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int value) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* value) override {
    return give_string(reason_, value);
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR value) override;

  // What a page would receive: status, reason, headers in order, and the body's bytes.
  struct Seen {
    int status;
    std::string reason;
    // Pairs in the order they were added, repeated names included.
    std::vector<std::pair<std::string, std::string>> headers;
    // Raw bytes in a string, which may contain nulls; use its size and not a terminator.
    std::string body;
  };
  // Not free of effects despite the const: it rewinds and reads the shared stream. A second call
  // starts from the beginning again, provided the stream can seek.
  Seen seen() const;

  // The stand-in's own responses answer QueryInterface for this id with the object itself.
  static const GUID id;

private:
  // The definition calls its parameter `iid`, because here the name hides the static `id` it has
  // to be compared with.
  void* find(REFIID id) override;
  // Held and not Ref, since the stream is the host's and its reference must show in the record.
  Held<IStream> content_;
  int status_;
  std::wstring reason_;
  Ref<ResponseHeaders> headers_;
};

// "Name: value" lines separated by CR LF, as CreateWebResourceResponse takes them.
HeaderList parse_headers(std::wstring_view text);

}  // namespace standin
