#pragma once
// A page's call as a backend receives it, and the one reading of it that both backends share.

#include <casement/answer.hpp>
#include "bridge/call_limit.hpp"
#include <casement/command.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace casement {

// The arguments as sent: JSON text, raw bytes, or something of neither form (a web process can
// send anything its transport can carry).
struct JsonText {
  std::string text;
};
struct OtherPayload {};
using SentPayload = std::variant<JsonText, Bytes, OtherPayload>;

// One invoke message, unpacked from its transport but not yet checked. The name and payload come
// from the page; the origin, address and ancestors from the engine's report of the sending frame.
struct InvokeMessage {
  std::string name;  // bytes, whole: a U+0000 inside stays
  SentPayload payload;
  std::string origin;
  std::string url;
  std::vector<std::string> ancestors;  // origins of the frames around the document, innermost first
  // The call's number in its document, for a transport that answers by message rather than by
  // reply: the answer names it so that the document settles the call that asked.
  std::optional<std::uint64_t> id;
};

// Who calls: a document as the engine reported it, with its origin read once by the core.
struct DocumentIdentity {
  Origin origin;  // local only when it and every ancestor are exactly the application-local origin
  std::string url;
  std::vector<std::string> ancestors;  // origins of the frames around it, innermost first
};

DocumentIdentity identify_document(std::string origin, std::string url,
                                   std::vector<std::string> ancestors);

// One invoke message, read and checked: the call without its caller's window.
struct DecodedInvoke {
  std::string name;
  Payload payload;
  Origin origin;
  std::string url;
  std::vector<std::string> ancestors;
};

// Reads a message into a call, or the failure text to answer it with. Nothing stands for a
// message the transport could not unpack into that shape; a name and arguments over
// max_call_bytes, which a web process refuses itself, are failed with oversize_call_failure(). A name that is not UTF-8 reads with
// U+FFFD in place of each bad sequence, as every answer would show it; JSON arguments read as
// json_payload reads them. The origin is local only when it and every ancestor are exactly the
// application-local origin.
std::variant<DecodedInvoke, std::string> decode_invoke(std::optional<InvokeMessage> message);

// The same reading for a transport that names the calling document rather than carrying its
// identity: the caller is the identity the document registered.
std::variant<DecodedInvoke, std::string> decode_call(std::string name, SentPayload payload,
                                                     DocumentIdentity caller);

// The text form of a name and its arguments, for a transport that carries text only:
// {"cmd":"<name>","args":<JSON>} or {"cmd":"<name>","bytes":"<base64>"}, with "id":<number> first
// when the call has one. The name is a JSON string, so a U+0000 in it travels whole. The frame's
// origin, address and ancestors are never in it: they come from the engine's report of the
// sending frame.
std::string encode_invoke_text(std::string_view name, const SentPayload& payload,
                               std::optional<std::uint64_t> id = std::nullopt);

// The largest id the text form carries: every integer up to it is exact in a script's number.
inline constexpr std::uint64_t max_invoke_id = (std::uint64_t{1} << 53) - 1;

// The longest text form of a call within max_call_bytes: its bytes in Base64, with room for the
// envelope and a name of some size escaped. A longer text is failed before it is read.
inline constexpr std::uint64_t max_invoke_text_bytes = (max_call_bytes + 2) / 3 * 4 + (std::uint64_t{1} << 20);

// The id a text form names first, as the transport writes it ({"id":<id>,...), read without the
// rest: the call that a text too long to read is answered for.
std::optional<std::uint64_t> leading_invoke_id(std::string_view text);

// Reads the text form into a message from the given frame; nothing when the text is not exactly
// that form (an id must be an integer from 0 to max_invoke_id). Half a surrogate pair escaped in
// the name or the arguments reads as U+FFFD.
std::optional<InvokeMessage> decode_invoke_text(std::string_view text, std::string origin,
                                                std::string url, std::vector<std::string> ancestors);

// The answer to the call `id` as the text form's transport sends it back:
// {"id":<id>,"ok":<true|false>,"value":<JSON>}, without "id" for a message that named no call
// (it still gets the answer any transport gives it). An answer whose text is not JSON goes as
// that text in a JSON string, as the reply form hands it to the page.
std::string encode_answer_text(std::optional<std::uint64_t> id, const Answer& answer);

}  // namespace casement
