// The stand-in engine against a small host written here: the engine the end-to-end tests trust
// must answer later and never inside the host's call, route each page message from and each
// answer to the right frame, ask for resources only through the filters the host added, wait
// for deferrals, and let go of every handler when the web view closes. Needs a display.

#include "standin/standin.hpp"
#include "win32/com_ptr.hpp"
#include "win32/environment_options.hpp"
#include "win32/runtime_loader.hpp"
#include "win32/utf8.hpp"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using casement::win32::ComPtr;
using casement::win32::utf8;
using casement::win32::wide;
using Fields = std::vector<std::string>;

// A host's handler around a function; `inside` is true while the host is inside a call to the
// engine, when no handler may run.
bool inside = false;
int ran_inside = 0;

template <class I, class... Args>
class Callback final : public I {
public:
  explicit Callback(std::function<HRESULT(Args...)> call) : call_(std::move(call)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id != __uuidof(IUnknown) && id != __uuidof(I)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    if (inside) ++ran_inside;
    return call_(args...);
  }
  ULONG refs() const { return refs_; }

private:
  std::function<HRESULT(Args...)> call_;
  ULONG refs_ = 1;
};

template <class I, class... Args, class Function>
ComPtr<I> callback(Function call) {
  return ComPtr<I>::adopt(new Callback<I, Args...>(std::move(call)));
}

ULONG references(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

template <class Call>
HRESULT engine_call(Call call) {
  inside = true;
  const HRESULT result = call();
  inside = false;
  return result;
}

std::wstring text_of(LPWSTR owned) {
  std::wstring text = owned ? owned : L"";
  CoTaskMemFree(owned);
  return text;
}

fs::path beside_this_program(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return fs::path(self).parent_path() / name;
}

std::vector<Fields> read_log(const fs::path& path) {
  std::vector<Fields> facts;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    Fields fields;
    std::stringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '\t')) fields.push_back(part);
    facts.push_back(fields);
  }
  return facts;
}

std::vector<Fields> facts_of(const std::vector<Fields>& facts, const std::string& kind) {
  std::vector<Fields> out;
  for (const auto& fact : facts)
    if (!fact.empty() && fact[0] == kind) out.push_back(fact);
  return out;
}

// The host: a window, the controller in it, answers to every page message (the source and text
// echoed back, to the frame that sent it), a 200 answer to every request (deferred for
// /deferred), permissions denied, navigations to /cancel cancelled.
class Host {
public:
  explicit Host(casement::win32::Runtime& runtime, const std::wstring& profile) {
    WNDCLASSW type{};
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"StandInEngineTestHost";
    RegisterClassW(&type);
    RECT frame{0, 0, 640, 480};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window_ = CreateWindowW(type.lpszClassName, L"engine test", WS_OVERLAPPEDWINDOW, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            type.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    auto options = casement::win32::local_origin_options(L"145.0.3800.47", {});
    auto created = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                            ICoreWebView2Environment*>([this](HRESULT, ICoreWebView2Environment* e) {
      environment_ = e;
      return S_OK;
    });
    EXPECT_EQ(engine_call([&] { return runtime.create_environment(profile, options.Get(), created.Get()); }),
              S_OK);
    pump_until([&] { return bool(environment_); });
    auto made = callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                         ICoreWebView2Controller*>([this](HRESULT, ICoreWebView2Controller* c) {
      controller_ = c;
      return S_OK;
    });
    EXPECT_EQ(engine_call([&] { return environment_->CreateCoreWebView2Controller(window_, made.Get()); }),
              S_OK);
    pump_until([&] { return bool(controller_); });
    ICoreWebView2* view = nullptr;
    controller_->get_CoreWebView2(&view);
    view_ = ComPtr<ICoreWebView2>::adopt(view);
    view_.As(&view22_);
    listen();
  }

  void start() {
    for (const wchar_t* script : {L"first();", L"second();"}) {
      auto done = callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                           LPCWSTR>([this](HRESULT, LPCWSTR) {
        ++scripts_added;
        return S_OK;
      });
      EXPECT_EQ(engine_call([&] { return view_->AddScriptToExecuteOnDocumentCreated(script, done.Get()); }),
                S_OK);
    }
    EXPECT_EQ(scripts_added, 0);  // not before the call returned
    RECT client{};
    GetClientRect(window_, &client);
    controller_->put_Bounds(client);
    view_->Navigate(L"https://site.example/");
  }

  // Runs the message loop until the window is gone.
  void run() {
    pump_until([&] { return !IsWindow(window_); });
  }

  template <class Done>
  static void pump_until(Done done) {
    MSG message;
    while (!done() && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }

  const std::vector<ComPtr<IUnknown>>& handlers() const { return handlers_; }

  int scripts_added = 0;
  // Each handler's references right after Close: its own only, when the engine let go.
  std::vector<ULONG> kept_after_close;

private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_CLOSE && host) {
      // Close only: the handlers stay registered, and closing lets go of them while the host
      // still holds the web view.
      host->controller_->Close();
      for (const auto& handler : host->handlers_) host->kept_after_close.push_back(references(handler.Get()));
      host->frames_.clear();
      host->view22_.Reset();
      host->view_.Reset();
      host->controller_.Reset();
      host->environment_.Reset();
      DestroyWindow(window);
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  template <class I>
  I* keep(ComPtr<I> handler) {
    handlers_.push_back(ComPtr<IUnknown>(handler.Get()));
    return handler.Get();
  }

  static std::wstring echo(ICoreWebView2WebMessageReceivedEventArgs* args) {
    LPWSTR source = nullptr, text = nullptr;
    args->get_Source(&source);
    args->TryGetWebMessageAsString(&text);
    return L"\"" + text_of(source) + L" " + text_of(text) + L"\"";
  }

  void watch(ICoreWebView2Frame* frame) {
    ComPtr<ICoreWebView2Frame> held(frame);
    frames_.push_back(held);
    ComPtr<ICoreWebView2Frame7> frame7;
    held.As(&frame7);
    EventRegistrationToken token{};
    frame7->add_WebMessageReceived(
        keep(callback<ICoreWebView2FrameWebMessageReceivedEventHandler, ICoreWebView2Frame*,
                      ICoreWebView2WebMessageReceivedEventArgs*>(
            [](ICoreWebView2Frame* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
              ComPtr<ICoreWebView2Frame2> to;
              ComPtr<ICoreWebView2Frame>(sender).As(&to);
              return to->PostWebMessageAsJson(echo(args).c_str());
            })),
        &token);
    frame7->add_FrameCreated(
        keep(callback<ICoreWebView2FrameChildFrameCreatedEventHandler, ICoreWebView2Frame*,
                      ICoreWebView2FrameCreatedEventArgs*>(
            [this](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
              ICoreWebView2Frame* child = nullptr;
              args->get_Frame(&child);
              watch(child);
              child->Release();
              return S_OK;
            })),
        &token);
  }

  void listen() {
    EventRegistrationToken token{};
    view_->add_WebMessageReceived(
        keep(callback<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                      ICoreWebView2WebMessageReceivedEventArgs*>(
            [](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
              return sender->PostWebMessageAsJson(echo(args).c_str());
            })),
        &token);
    ComPtr<ICoreWebView2_4> view4;
    view_.As(&view4);
    view4->add_FrameCreated(
        keep(callback<ICoreWebView2FrameCreatedEventHandler, ICoreWebView2*,
                      ICoreWebView2FrameCreatedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
              ICoreWebView2Frame* frame = nullptr;
              args->get_Frame(&frame);
              watch(frame);
              frame->Release();
              return S_OK;
            })),
        &token);
    // Top documents' requests through the plain filter, frames' through the one with source kinds.
    view_->AddWebResourceRequestedFilter(L"casement://localhost/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    view22_->AddWebResourceRequestedFilterWithRequestSourceKinds(
        L"casement://localhost/frame-only/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT);
    view_->add_WebResourceRequested(
        keep(callback<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                      ICoreWebView2WebResourceRequestedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
              ICoreWebView2WebResourceRequest* request = nullptr;
              args->get_Request(&request);
              LPWSTR uri = nullptr;
              request->get_Uri(&uri);
              request->Release();
              const auto address = text_of(uri);
              const std::string body = "body of " + utf8(address);
              IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                                  static_cast<UINT>(body.size()));
              ICoreWebView2WebResourceResponse* response = nullptr;
              environment_->CreateWebResourceResponse(stream, 200, L"OK",
                                                      L"Content-Type: text/plain\r\nX-Test: 1", &response);
              stream->Release();
              if (address.ends_with(L"/deferred")) {
                // Answered later, through a deferral.
                ICoreWebView2Deferral* deferral = nullptr;
                args->GetDeferral(&deferral);
                ComPtr<ICoreWebView2WebResourceRequestedEventArgs> later(args);
                deferred_ = [later, response, deferral] {
                  later->put_Response(response);
                  response->Release();
                  deferral->Complete();
                  deferral->Release();
                };
                SetTimer(window_, 1, 10, [](HWND w, UINT, UINT_PTR id, DWORD) {
                  KillTimer(w, id);
                  auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(w, GWLP_USERDATA));
                  std::exchange(host->deferred_, nullptr)();
                });
                return S_OK;
              }
              args->put_Response(response);
              response->Release();
              return S_OK;
            })),
        &token);
    view_->add_PermissionRequested(
        keep(callback<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*,
                      ICoreWebView2PermissionRequestedEventArgs*>(
            [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
              return args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
            })),
        &token);
    view_->add_NavigationStarting(
        keep(callback<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                      ICoreWebView2NavigationStartingEventArgs*>(
            [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
              LPWSTR uri = nullptr;
              args->get_Uri(&uri);
              if (text_of(uri).ends_with(L"/cancel")) args->put_Cancel(TRUE);
              return S_OK;
            })),
        &token);
  }

  HWND window_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  ComPtr<ICoreWebView2_22> view22_;
  std::vector<ComPtr<ICoreWebView2Frame>> frames_;
  std::vector<ComPtr<IUnknown>> handlers_;
  std::function<void()> deferred_;
};

TEST(StandInEngine, PlaysTheScenarioAgainstAHostAndLetsGoOfEverything) {
  const auto root = fs::temp_directory_path() / ("casement-engine-" + std::to_string(GetCurrentProcessId()));
  const auto folder = root / L"145.0.3800.47";
  fs::create_directories(folder / L"EBWebView" / L"x64");
  fs::copy_file(beside_this_program(L"casement_standin_engine.dll"),
                folder / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll");
  const auto scenario = root / L"scenario.txt";
  const auto log = root / L"log.txt";
  std::ofstream(scenario) << "limit\t20000\n"
                             "message\ttop\t-\thello\n"
                             "frame\tf1\ttop\tcasement://localhost/frame.html\tpanel\n"
                             "frame\tf2\tf1\thttps://other.example/inner.html\n"
                             "message\tf1\t-\tfrom f1\n"
                             "message\tf2\t-\tfrom f2\n"
                             "repeat\t100\tf2\t-\tagain\n"
                             "request\ttop\tcasement://localhost/main.js\t6\n"
                             "request\ttop\tcasement://localhost/deferred\n"
                             "request\tf1\tcasement://localhost/main.js\n"
                             "request\tf1\tcasement://localhost/frame-only/x\n"
                             "request\ttop\thttps://other.example/x\n"
                             "permission\thttps://site.example/\t2\n"
                             "navigation\thttps://site.example/cancel\n"
                             "window\n"
                             "close\n";
  SetEnvironmentVariableW(L"CASEMENT_STANDIN_SCENARIO", scenario.c_str());
  SetEnvironmentVariableW(L"CASEMENT_STANDIN_LOG", log.c_str());

  std::size_t handler_count = 0;
  {
    auto loaded = casement::win32::load_runtime_from(folder.wstring());
    ASSERT_TRUE(std::holds_alternative<casement::win32::Runtime>(loaded));
    auto& runtime = std::get<casement::win32::Runtime>(loaded);
    const auto* record = reinterpret_cast<StandInRecordFunction*>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW((folder.wstring() + casement::win32::runtime_engine_path).c_str()),
                       standin_record_export)))();
    {
      Host host(runtime, (root / L"profile").wstring());
      host.start();
      host.run();
      EXPECT_EQ(host.scripts_added, 2);
      handler_count = host.handlers().size();
      EXPECT_EQ(host.kept_after_close, std::vector<ULONG>(handler_count, 1u));
    }
    EXPECT_EQ(ran_inside, 0) << "a handler ran inside the call that registered or started it";
    EXPECT_EQ(record->objects_alive, 0);
    EXPECT_EQ(record->references_held, 0);
  }

  const auto facts = read_log(log);
  auto posts = facts_of(facts, "post");
  ASSERT_GE(posts.size(), 3u);
  const std::vector<Fields> first_posts(posts.begin(), posts.begin() + 3);
  EXPECT_EQ(first_posts, (std::vector<Fields>{
                             {"post", "json", "top", "\"https://site.example/ hello\""},
                             {"post", "json", "f1", "\"casement://localhost/frame.html from f1\""},
                             {"post", "json", "f2", "\"https://other.example/inner.html from f2\""},
                         }));
  EXPECT_EQ(posts.size(), 103u);
  for (std::size_t i = 3; i < posts.size(); ++i)
    EXPECT_EQ(posts[i], (Fields{"post", "json", "f2", "\"https://other.example/inner.html again\""}));

  EXPECT_EQ(facts_of(facts, "response"),
            (std::vector<Fields>{
                {"response", "top", "casement://localhost/main.js", "200", "OK"},
                {"response", "top", "casement://localhost/deferred", "200", "OK"},
                // The plain filter is not relied on for frames' requests.
                {"response", "f1", "casement://localhost/main.js", "none"},
                {"response", "f1", "casement://localhost/frame-only/x", "200", "OK"},
                {"response", "top", "https://other.example/x", "none"},
            }));
  EXPECT_EQ(facts_of(facts, "unfiltered").size(), 2u);
  const auto bodies = facts_of(facts, "response-body");
  ASSERT_EQ(bodies.size(), 3u);
  const std::string deferred_body = "body of casement://localhost/deferred";
  EXPECT_EQ(bodies[1], (Fields{"response-body", "casement://localhost/deferred",
                               std::to_string(deferred_body.size()), bodies[1][3], deferred_body}));
  EXPECT_EQ(facts_of(facts, "response-header")[0],
            (Fields{"response-header", "casement://localhost/main.js", "Content-Type", "text/plain"}));
  EXPECT_EQ(facts_of(facts, "permission"),
            (std::vector<Fields>{{"permission", "https://site.example/", "2", "deny"}}));
  EXPECT_EQ(facts_of(facts, "navigation"),
            (std::vector<Fields>{{"navigation", "https://site.example/cancel", "cancelled"}}));
  const auto scripts = facts_of(facts, "script");
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0][2], "before-navigate");
  EXPECT_EQ(facts_of(facts, "window")[0], (Fields{"window", "title", "engine test"}));
  EXPECT_EQ(facts_of(facts, "window")[1], (Fields{"window", "client", "640x480"}));
  EXPECT_EQ(facts_of(facts, "bounds")[0], (Fields{"bounds", "0", "0", "640", "480"}));
  EXPECT_EQ(facts_of(facts, "closed")[0], (Fields{"closed", "handlers-registered", std::to_string(handler_count)}));
  EXPECT_TRUE(facts_of(facts, "timeout").empty());
  EXPECT_EQ(facts_of(facts, "steps-done").size(), 1u);
  fs::remove_all(root);
}

}  // namespace
