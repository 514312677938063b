/*
 * Reads a tab-separated script into one process-wide runner and plays its steps against a web
 * view, logging each step and what the host did with it. load_scenario fills in the steps and
 * settings and starts the limit; first_navigation hands over the view and queues run_next. run
 * plays one step, which ends in step_done, at once or from a callback, posted or script_run, and
 * step_done queues run_next again. view_closed takes the view away, after which the steps stop,
 * wait for another view or go on against a bare window.
 */
#include "scenario.hpp"

#include "webview.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace standin {
namespace {

using Fields = std::vector<std::string>;

struct Step {
  Fields fields;
  std::string line;
};

// Where the scenario is. Lives on the UI thread with the engine.
struct Runner {
  std::vector<Step> steps;
  unsigned limit = 20000;
  WebView* view = nullptr;  // the web view the steps play against, while it is open
  // Index of the step being played, not of the one after it: step_done alone moves it, so the log
  // prints next + 1, and steps.size() means all are done.
  std::size_t next = 0;
  bool started = false;
  // The browser process ended in `view`: the steps go on in the next view to navigate, or, when
  // the host is to make none, against `window` alone.
  bool awaiting_new_view = false;
  // Set only by `browser-exited last`; with `view` null it makes run_next use run_without_view.
  HWND window = nullptr;
  // The current step waits for `awaiting` posts to `awaiting_target`.
  std::string awaiting_target;
  // The current step waits for the host to run a script holding this text.
  std::string awaiting_script;
  // Zero means no step waits for a post, and posted then ignores what the host sends.
  long awaiting = 0;
  // A `repeat` step's messages still to send.
  long to_send = 0;
  std::map<std::string, HRESULT> refusals;
};

Runner& runner() {
  // Allocated once and not deleted, so no destructor runs at process exit and a late call still
  // finds it.
  static Runner* the_runner = new Runner();
  return *the_runner;
}

Log& log() { return engine().log; }

// Cuts at each tab and keeps empty fields: "a\t\tb" gives "a", "" and "b". A line without tabs
// gives one field, so the result is not empty and fields[0] can be read unchecked.
Fields split(const std::string& line) {
  Fields fields;
  std::size_t start = 0;
  while (true) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The fallback stands in for an absent field only; a field that is present but empty comes back
// empty.
std::string field(const Fields& fields, std::size_t index, std::string fallback = {}) {
  return index < fields.size() ? fields[index] : fallback;
}

// An empty result means the body is too long or holds control bytes; the caller logs its size and
// digest as well, so such a body can still be told apart. The unsigned loop variable lets UTF-8
// bytes from 0x80 up pass the comparison with 0x20.
std::string printable_body(const std::string& body) {
  if (body.size() > 512) return {};
  for (unsigned char c : body)
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return {};
  return body;
}

const char* state_name(COREWEBVIEW2_PERMISSION_STATE state) {
  switch (state) {
    case COREWEBVIEW2_PERMISSION_STATE_ALLOW: return "allow";
    case COREWEBVIEW2_PERMISSION_STATE_DENY: return "deny";
    default: return "default";
  }
}

void log_window(HWND window) {
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  RECT client{};
  GetClientRect(window, &client);
  log().fact({"window", "title", utf8(title)});
  log().fact({"window", "client", std::to_string(client.right - client.left) + "x" +
                                      std::to_string(client.bottom - client.top)});
}

void run_next();

void log_counts() {
  log().fact({"counts", std::to_string(engine().record.objects_alive),
              std::to_string(engine().record.references_held)});
}

void step_done() {
  auto& r = runner();
  // The next step is queued rather than called, so steps do not nest inside the host's call that
  // completed this one.
  if (++r.next == r.steps.size()) log().fact({"steps-done"});
  post(run_next);
}

// The sender's document: a frame's own unless the step names one.
std::wstring source_of(WebView& view, const std::string& sender, const std::string& source) {
  if (source != "-") return wide(source);
  if (sender == "top") return view.top_source();
  auto* frame = view.frame(sender);
  return frame ? frame->source() : std::wstring();
}

// Sends one message from `sender`; false when there is no such frame.
bool send(WebView& view, const std::string& sender, const std::string& source, const std::string& text) {
  const auto from = source_of(view, sender, source);
  if (sender == "top") {
    view.message(from, wide(text));
    return true;
  }
  auto* frame = view.frame(sender);
  if (!frame) return false;
  frame->message(from, wide(text));
  return true;
}

void send_one_of_repeat() {
  auto& r = runner();
  // This runs from the queue, so the view may have closed since posted queued it.
  if (!r.view || r.next >= r.steps.size()) return;
  const auto& fields = r.steps[r.next].fields;
  --r.to_send;
  send(*r.view, field(fields, 2), field(fields, 3, "-"), field(fields, 4));
}

// Every branch has to reach step_done once, directly or through its callback; a branch that misses
// it leaves the scenario waiting until the limit passes.
void run(WebView& view, const Step& step) {
  auto& r = runner();
  const auto& f = step.fields;
  const auto& kind = f[0];
  log().fact({"step", std::to_string(r.next + 1), step.line});
  if (kind == "frame") {
    view.add_frame(field(f, 1), field(f, 2, "top"), wide(field(f, 3)), wide(field(f, 4)));
    step_done();
  } else if (kind == "frame-gone") {
    view.destroy_frame(field(f, 1));
    step_done();
  } else if (kind == "message" || kind == "repeat") {
    const bool repeat = kind == "repeat";
    const std::size_t at = repeat ? 2 : 1;
    // The wait is set up before send because the host may answer inside that call, and posted must
    // already find the target and the count.
    r.awaiting_target = field(f, at);
    r.awaiting = repeat ? std::stol(field(f, 1, "1")) : 1;
    r.to_send = r.awaiting;
    // Nothing would be posted to a missing frame, so the step ends here instead of waiting for the
    // limit.
    if (r.awaiting_target != "top" && !view.frame(r.awaiting_target)) {
      log().fact({"no-such-frame", r.awaiting_target});
      r.awaiting = r.to_send = 0;
      return step_done();
    }
    // One message at a time: the next goes once the host has answered the last.
    --r.to_send;
    send(view, r.awaiting_target, field(f, at + 1, "-"), field(f, at + 2));
  } else if (kind == "request") {
    const std::string from = field(f, 1);
    const std::string uri = field(f, 2);
    const auto context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(
        std::stoul(field(f, 3, "1")));
    // The callback captures copies, since it may run after this function's locals are gone.
    view.request(from, wide(uri), context, [from, uri](std::optional<Response::Seen> seen) {
      if (!seen) {
        log().fact({"response", from, uri, "none"});
      } else {
        log().fact({"response", from, uri, std::to_string(seen->status), seen->reason});
        for (const auto& [name, value] : seen->headers)
          log().fact({"response-header", uri, name, value});
        log().fact({"response-body", uri, std::to_string(seen->body.size()), digest(seen->body),
                    printable_body(seen->body)});
      }
      step_done();
    });
  } else if (kind == "permission") {
    const std::string uri = field(f, 1);
    const auto kind_number = std::stoul(field(f, 2, "0"));
    view.permission(wide(uri), static_cast<COREWEBVIEW2_PERMISSION_KIND>(kind_number),
                    [uri, kind_number](COREWEBVIEW2_PERMISSION_STATE state) {
                      log().fact({"permission", uri, std::to_string(kind_number), state_name(state)});
                      step_done();
                    });
  } else if (kind == "navigation") {
    const std::string uri = field(f, 1);
    view.page_navigation(wide(uri), field(f, 2) == "user", [uri](bool cancelled) {
      log().fact({"navigation", uri, cancelled ? "cancelled" : "committed"});
      step_done();
    });
  } else if (kind == "download") {
    const std::string uri = field(f, 1);
    // The engine's name for the file: the address's last segment unless the step gives one.
    const std::string name = field(f, 3, uri.substr(uri.find_last_of('/') + 1));
    view.page_download(wide(uri), field(f, 2) == "user", wide(name), [uri](bool cancelled) {
      log().fact({"navigation", uri, cancelled ? "cancelled" : "downloaded"});
      step_done();
    });
  } else if (kind == "certificate-error") {
    const std::string uri = field(f, 1);
    view.certificate_error(wide(uri), field(f, 2) != "resource", [uri](const char* outcome) {
      log().fact({"certificate-error", uri, outcome});
      step_done();
    });
  } else if (kind == "new-window") {
    const std::string uri = field(f, 1);
    view.new_window(wide(uri), [uri](bool handled, bool given) {
      log().fact({"new-window", uri, handled ? "handled" : "not-handled",
                  given ? "window-given" : "no-window-given"});
      step_done();
    });
  } else if (kind == "process-failed") {
    view.process_failed(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(std::stoul(field(f, 1, "1"))));
    step_done();
  } else if (kind == "browser-exited") {
    // Both choices are recorded before the browser exits, because view_closed reads them to tell a
    // planned handover from a stop, and the parent window has to be read while the view is open.
    if (field(f, 1) == "last") r.window = view.parent();
    else r.awaiting_new_view = true;
    // The host's own work on it is queued before the next step.
    view.browser_process_exited();
    step_done();
  } else if (kind == "key") {
    HeldKeys held;
    for (std::size_t i = 2; i < f.size(); ++i) {
      held.control |= f[i] == "ctrl";
      held.alt |= f[i] == "alt";
      held.shift |= f[i] == "shift";
    }
    // Base 0 lets the step write the key as 0x74 or as 116.
    if (auto* controller = view.controller())
      controller->press(static_cast<UINT>(std::stoul(field(f, 1, "0"), nullptr, 0)), held);
    else
      log().fact({"key", field(f, 1), "no-controller"});
    step_done();
  } else if (kind == "wait-script") {
    r.awaiting_script = field(f, 1);
  } else if (kind == "counts") {
    log_counts();
    step_done();
  } else if (kind == "window") {
    log_window(view.parent());
    step_done();
  } else if (kind == "close") {
    // Posted, not sent: the host handles it from its message loop, after this step has been marked
    // done.
    PostMessageW(view.parent(), WM_CLOSE, 0, 0);
    step_done();
  } else if (kind == "move") {
    SetWindowPos(view.parent(), nullptr, std::stoi(field(f, 1, "0")), std::stoi(field(f, 2, "0")),
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    step_done();
  } else {
    log().fact({"unknown-step", step.line});
    step_done();
  }
}

// Once the last view is gone, only the steps that need no view play, on its window.
void run_without_view(const Step& step) {
  auto& r = runner();
  log().fact({"step", std::to_string(r.next + 1), step.line});
  const auto& kind = step.fields[0];
  if (kind == "close") PostMessageW(r.window, WM_CLOSE, 0, 0);
  else if (kind == "counts") log_counts();
  else log().fact({"no-view", step.line});
  step_done();
}

void run_next() {
  auto& r = runner();
  if (r.next >= r.steps.size()) return;
  // With a new view awaited nothing runs and nothing is queued; first_navigation queues this
  // function again.
  if (r.view) run(*r.view, r.steps[r.next]);
  else if (r.window && !r.awaiting_new_view) run_without_view(r.steps[r.next]);
}

void limit_reached() {
  auto& r = runner();
  const std::string at = r.next < r.steps.size() ? r.steps[r.next].line
                         : r.started              ? "after the last step"
                                                  : "before the first navigation";
  log().fact({"timeout", std::to_string(r.next + 1), at});
  if (r.view) {
    PostMessageW(r.view->parent(), WM_CLOSE, 0, 0);
    return;
  }
  // No window to close: end the process with a status no host gives.
  log_end();
  ExitProcess(3);
}

}  // namespace

void load_scenario() {
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"CASEMENT_STANDIN_SCENARIO", path, MAX_PATH) == 0) return;
  auto& r = runner();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    log().fact({"scenario-unreadable", utf8(path)});
    return;
  }
  std::string line;
  while (std::getline(file, line)) {
    // The file is opened in binary mode, so a CRLF line still ends in '\r' here. Blank lines, `#`
    // lines, `limit` and `refuse` are not steps and do not count in the logged step numbers.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto fields = split(line);
    if (fields[0] == "limit") {
      r.limit = static_cast<unsigned>(std::stoul(field(fields, 1, "20000")));
      continue;
    }
    if (fields[0] == "refuse") {
      // Read as hex, so "80004005" becomes E_FAIL. A later line for the same call replaces the
      // earlier one.
      r.refusals[field(fields, 1)] = static_cast<HRESULT>(std::stoul(field(fields, 2, "0"), nullptr, 16));
      continue;
    }
    r.steps.push_back({std::move(fields), line});
  }
  // The handler is in place before the clock starts.
  engine().limit_reached = limit_reached;
  start_limit(r.limit);
}

HRESULT scripted_failure(const std::string& call) {
  const auto& refusals = runner().refusals;
  const auto found = refusals.find(call);
  return found == refusals.end() ? S_OK : found->second;
}

void first_navigation(WebView& view) {
  auto& r = runner();
  // Only a view that navigates after the old one has closed takes over, and it goes on at the
  // current step rather than at the first.
  if (r.awaiting_new_view && !r.view) {
    r.awaiting_new_view = false;
    r.view = &view;
    log().fact({"steps", "resumed"});
    post(run_next);
    return;
  }
  if (r.started) return;
  r.started = true;
  r.view = &view;
  log_window(view.parent());
  post(run_next);
}

void posted(const std::string& target, const std::string&) {
  auto& r = runner();
  // With `repeat` 3, the first two matching posts leave 2 and 1 and each queues another message;
  // the third leaves 0 and ends the step. Posts to other targets do not count.
  if (r.awaiting == 0 || target != r.awaiting_target) return;
  if (--r.awaiting > 0) {
    // The answer came while the host's call is still running: the next message goes later.
    post(send_one_of_repeat);
    return;
  }
  step_done();
}

void script_run(const std::string& text) {
  auto& r = runner();
  if (r.awaiting_script.empty() || text.find(r.awaiting_script) == std::string::npos) return;
  // Cleared first, so a second script holding the same text does not end the following step too.
  r.awaiting_script.clear();
  step_done();
}

void view_closed(WebView& view) {
  auto& r = runner();
  if (r.view != &view) return;
  r.view = nullptr;
  // Logged only when steps remain and neither a new view nor a bare window is to take them over.
  if (r.next < r.steps.size() && !r.awaiting_new_view && !r.window)
    log().fact({"stopped", std::to_string(r.next + 1), r.steps[r.next].line});
}

void log_end() {
  const auto& e = engine();
  log().fact({"end", "objects-alive", std::to_string(e.record.objects_alive)});
  for (const auto& [kind, count] : e.alive) {
    // The interface's name, without the length the compiler's type name starts with.
    if (count != 0) log().fact({"alive", kind.substr(kind.find_first_not_of("0123456789")), std::to_string(count)});
  }
  log().fact({"end", "host-references", std::to_string(e.record.references_held)});
  log().fact({"end", "add-refs", std::to_string(e.ledger.add_refs.load())});
  log().fact({"end", "releases", std::to_string(e.ledger.releases.load())});
}

}  // namespace standin
