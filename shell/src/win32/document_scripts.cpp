#include "document_scripts.hpp"

#include "page_scripts/page_scripts.hpp"

#include "bridge/call_limit.hpp"
#include "text/json_text.hpp"
#include "url/local_origin.hpp"

namespace casement::win32 {
namespace {

std::string transport_script(std::string_view bridge) {
  return "(" + std::string(scripts::transport) + ")({\"created\":" +
         json_string(document_created_message) + ",\"callLimit\":" + std::to_string(max_call_bytes) +
         ",\"oversize\":" + json_string(oversize_call_failure()) + "}, " +
         (bridge.empty() ? std::string("null") : "(" + std::string(bridge) + "\n)") + ");";
}

// The gate checks a document's own origin and framing, so only the rule's verdict for local
// documents travels. Remote address patterns would need the policy's glob matcher in the page;
// a script for remote callers is left out instead: it then runs in fewer documents than the
// policy admits, never in one it refuses.
std::string gated_script(const std::string& source, const CallerRule& rule) {
  return "(" + std::string(scripts::gate) + ")({\"local\":" + (rule.local ? "true" : "false") +
         ",\"localOrigin\":" + json_string(local_origin) + "}, function () {\n" + source +
         "\n});";
}

}  // namespace

std::vector<std::string> document_scripts(const backend::Host& host, std::string_view window_label) {
  const auto& page_scripts = host.page_scripts();
  const std::string_view bridge = page_scripts.empty() ? std::string_view() : page_scripts.front().source;
  std::vector<std::string> out{transport_script(bridge)};
  // As on Linux: without the global script interface no page script runs.
  if (bridge.empty()) return out;
  const auto plan = script_gates(page_scripts, host.context().policy, window_label);
  for (std::size_t i = 1; i < page_scripts.size(); ++i) {
    const auto& script = page_scripts[i];
    if (script.for_callers_of.empty()) {
      out.push_back(script.source);
      continue;
    }
    const CallerRule& rule = *plan.rule(script.for_callers_of);
    if (rule.local) out.push_back(gated_script(script.source, rule));
  }
  return out;
}

}  // namespace casement::win32
