/*
 * Builds the page a window shows when a load fails or the page's process ends. error_page_html
 * takes the title and detail from failure_words, appends them to a fixed head with its styles,
 * then adds the address and a retry button. The visible address goes through shortened_address
 * first and escape_html second, so a cut cannot fall inside an escape.
 */
#include "navigation/error_page.hpp"

#include "text/utf8_cut.hpp"

#include <algorithm>

namespace casement {

FailureWords failure_words(FailureKind kind) {
  switch (kind) {
    case FailureKind::no_network:
      return {"No connection", "This computer does not seem to be connected to a network, so the site could not be reached."};
    case FailureKind::name_not_found:
      return {"Site not found", "No site could be found at this address. The name may be misspelt, or the site may have moved."};
    case FailureKind::refused:
      return {"Connection refused", "The site refused the connection. It may be down or restarting."};
    case FailureKind::timed_out:
      return {"The site took too long to answer", "The site did not answer in time. It may be busy, or the network may be slow."};
    case FailureKind::unreachable:
      return {"Site cannot be reached", "The connection to the site failed."};
    case FailureKind::insecure:
      return {"Not a secure connection", "The site's identity could not be verified, so nothing from it was shown."};
    case FailureKind::not_loaded:
      return {"Page not loaded", "The page could not be loaded."};
    case FailureKind::crashed:
      return {"This page stopped working", "Something went wrong while showing this page, and it was closed."};
    case FailureKind::out_of_memory:
      return {"This page used too much memory", "The page was closed because it used more memory than it is allowed."};
    case FailureKind::ended:
      return {"This page was closed", "The page was closed before it finished."};
  }
  // Reached only by a value outside the enumerators; it gets the words of not_loaded.
  return {"Page not loaded", "The page could not be loaded."};
}

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersands it writes are not escaped again: a<b&c becomes
  // a&lt;b&amp;c. The bytes of multi-byte UTF-8 characters match no case and pass through
  // unchanged.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// No script of the page's own may run, and nothing is fetched: the page is whole as sent.
constexpr std::string_view head = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<meta name="color-scheme" content="light dark">
<meta name="viewport" content="width=device-width">
<style>
:root { color-scheme: light dark; --text: #1f2328; --muted: #59636e; --back: #f6f7f9; --accent: #0b5cad; --on-accent: #ffffff; }
@media (prefers-color-scheme: dark) {
  :root { --text: #e6e8eb; --muted: #a3acb7; --back: #16181c; --accent: #6aaef5; --on-accent: #0c1117; }
}
html { height: 100%; }
/* Centred by auto margins: a page taller than the view then starts at its top, words first. */
body { display: flex; min-height: 100%; margin: 0; background: var(--back); color: var(--text);
       font: 16px/1.5 system-ui, sans-serif; }
main { margin: auto; min-width: 0; max-width: 36rem; padding: 2rem; }
h1 { font-size: 1.5rem; font-weight: 600; margin: 0 0 0.75rem; }
p { margin: 0 0 1rem; }
#casement-address { color: var(--muted); font-family: ui-monospace, monospace; font-size: 0.9rem; overflow-wrap: anywhere; }
button { font: inherit; padding: 0.5rem 1.25rem; border: 0; border-radius: 6px; background: var(--accent); color: var(--on-accent); cursor: pointer; }
button:focus-visible { outline: 2px solid var(--text); outline-offset: 2px; }
</style>
)";

// Where `address`'s scheme and host end: after the authority of "scheme://host/...", after the
// colon of "scheme:path".
std::size_t host_end(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos) return 0;
  if (address.substr(colon + 1, 2) != "//") return colon + 1;
  const auto end = address.find_first_of("/?#", colon + 3);
  return end == std::string_view::npos ? address.size() : end;
}

}  // namespace

std::string shortened_address(std::string_view address) {
  if (address.size() <= shown_address_limit) return std::string(address);
  const auto keep = host_end(address);
  const auto rest = address.substr(keep);
  // The rest shows its start and end; a little of it even after a host longer than the limit.
  constexpr std::size_t least = 24;
  // The comparison guards the unsigned subtraction, which would wrap for a host ending past the
  // limit. With keep at 20 the budget is 80; at 90 it is 24 rather than 10.
  const auto budget = std::max(shown_address_limit > keep ? shown_address_limit - keep : 0, least);
  // This holds only when the minimum of 24 applies: a 110-byte address with keep at 90 has 20
  // bytes left and is returned whole.
  if (rest.size() <= budget) return std::string(address);  // only the host is long
  // Two thirds of the budget go to the start and the remainder to the end. For a 280-byte rest and
  // a budget of 80, the start is cut near byte 53 and the end begins near byte 253; since the rest
  // is longer than the budget, the two parts do not overlap. This local hides the page's head
  // constant.
  const auto head = character_start_before(rest, budget * 2 / 3);
  const auto tail = character_start_after(rest, rest.size() - (budget - budget * 2 / 3));
  return std::string(address.substr(0, keep)) + std::string(rest.substr(0, head)) + "\u2026" +
         std::string(rest.substr(tail));
}

std::string error_page_html(FailureKind kind, std::string_view address) {
  const auto words = failure_words(kind);
  std::string page(head);
  // The constant leaves the head element open so that the title can go in here.
  page += "<title>" + escape_html(words.title) + "</title>\n</head>\n<body>\n<main>\n";
  page += "<h1>" + escape_html(words.title) + "</h1>\n";
  page += "<p>" + escape_html(words.detail) + "</p>\n";
  // The outer element carries the whole address as its tooltip, the inner one the shortened text.
  if (!address.empty())
    page += "<div title=\"" + escape_html(address) + "\"><p id=\"casement-address\">" +
            escape_html(shortened_address(address)) + "</p></div>\n";
  page += "<button id=\"" + std::string(retry_button_id) + "\" type=\"button\" autofocus>Try again</button>\n";
  page += "</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace casement
