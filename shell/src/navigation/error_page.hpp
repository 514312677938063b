#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace casement {

// Why a window shows the shell's own page in place of the page it was asked for. Each backend
// maps its engine's load errors and process ends to one of these.
enum class FailureKind {
  no_network,      // no network, or the name service cannot be reached
  name_not_found,  // the address names no host
  refused,         // the host refused the connection
  timed_out,       // the host did not answer in time
  unreachable,     // any other failure to reach the site
  insecure,        // no secure connection: the certificate or the handshake failed
  not_loaded,      // the page failed to load for another reason
  crashed,         // the page's process ended unexpectedly
  out_of_memory,   // the page's process was stopped for using too much memory
  ended,           // the page's process was ended on purpose
};

// What the page says, in plain words.
struct FailureWords {
  std::string_view title;
  std::string_view detail;
};
FailureWords failure_words(FailureKind kind);

// The id of the page's "Try again" button, for the backend that gives it its action: the page
// itself carries no script.
inline constexpr std::string_view retry_button_id = "casement-retry";

// The whole page for a failure at `address` (which may be empty where none is known). The
// address is page-controlled text and appears only escaped, shortened as below and whole as
// its tooltip; the page's words stay in view however long it is. It follows the system's light
// or dark scheme and runs no script.
std::string error_page_html(FailureKind kind, std::string_view address);

// The most of an address the page shows as text: about two lines.
inline constexpr std::size_t shown_address_limit = 100;

// `address` as the page shows it: whole when it fits `shown_address_limit` bytes; else its
// scheme and host whole, since they tell the person where they were going, and the rest cut in
// the middle, marked with an ellipsis. Never cuts a UTF-8 character.
std::string shortened_address(std::string_view address);

// `text` with the characters that are markup in HTML text and attribute values escaped.
std::string escape_html(std::string_view text);

}  // namespace casement
