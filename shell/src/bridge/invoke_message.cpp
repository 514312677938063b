/*
 * Converts bridge calls and answers between their text envelope and the values the dispatcher
 * works on. A text call passes through `decode_invoke_text`, which checks the envelope's shape,
 * then `decode_invoke`, which derives the caller's identity, and `decode_call`, which applies the
 * size limit and parses the arguments. A caller that already holds a `DocumentIdentity` can enter
 * at `decode_call` directly. Decoding failures come back as values: nothing from the envelope
 * step, a message for the page from the later ones.
 */
#include "bridge/dispatcher.hpp"
#include "bridge/invoke_message.hpp"
#include "text/json_text.hpp"
#include "url/local_origin.hpp"

#include "image/image_limits.hpp"

#include <algorithm>
#include <charconv>

namespace casement {
namespace {

// The name as the answers' own writer spells it, so that a handler sees the text a page is told.
std::string well_formed_name(std::string name) {
  // ASCII cannot hold malformed UTF-8, so such names skip the round trip through JSON.
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return name;
  return nlohmann::json::parse(json_string(name)).get<std::string>();
}

// Strictly greater, because the call's name counts towards the same limit.
static_assert(max_call_bytes > max_encoded_image_bytes, "an encoded image fits a call as bytes");

std::uint64_t size_of(const SentPayload& sent) {
  if (auto* json = std::get_if<JsonText>(&sent)) return json->text.size();
  if (auto* bytes = std::get_if<Bytes>(&sent)) return bytes->size();
  return 0;
}

// A payload that is neither text nor bytes gives nothing, which `decode_call` reports just like
// unparsable JSON.
std::optional<Payload> payload_of(SentPayload sent) {
  if (auto* json = std::get_if<JsonText>(&sent)) return json_payload(json->text);
  if (auto* bytes = std::get_if<Bytes>(&sent)) return Payload(std::move(*bytes));
  return std::nullopt;
}

constexpr std::string_view base64_digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const Bytes& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Three bytes form a 24-bit group, with absent ones as zero. With `left` bytes remaining,
    // `left` + 1 digits carry data and the rest become '=': the single byte 0x4D gives "TQ==".
    const unsigned group = (unsigned{bytes[i]} << 16) | (left > 1 ? unsigned{bytes[i + 1]} << 8 : 0u) |
                           (left > 2 ? unsigned{bytes[i + 2]} : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= left ? base64_digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Only the canonical form: padded, no other characters, no stray bits in the last digit.
std::optional<Bytes> from_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Padding is honoured only in the last group; an '=' anywhere else is not in the alphabet and
  // fails the lookup below.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t digits = last ? 4 - padding : 4;
    unsigned group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto at = k < digits ? base64_digits.find(text[i + k]) : 0;
      if (at == std::string_view::npos) return std::nullopt;
      group = group << 6 | static_cast<unsigned>(at);
    }
    const std::size_t count = digits - 1;
    // The bits below the last whole byte must be zero, so each byte sequence has one spelling.
    // "TQ==" gives the group 0x4D0000 and passes; "TR==" gives 0x4D1000 and is refused.
    if (count < 3 && (group & ((1u << (8 * (3 - count))) - 1)) != 0) return std::nullopt;
    for (std::size_t k = 0; k < count; ++k) out.push_back(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
  }
  return out;
}

}  // namespace

std::string encode_invoke_text(std::string_view name, const SentPayload& payload,
                               std::optional<std::uint64_t> id) {
  std::string text = "{";
  // The id goes first because `leading_invoke_id` looks for it only at the very start of the text.
  if (id) text += "\"id\":" + std::to_string(*id) + ',';
  text += "\"cmd\":" + json_string(name);
  if (auto* json = std::get_if<JsonText>(&payload)) text += ",\"args\":" + json->text;
  else if (auto* bytes = std::get_if<Bytes>(&payload)) text += ",\"bytes\":\"" + base64(*bytes) + '"';
  return text + '}';
}

// Reads the id without parsing the rest, so it says nothing about whether the envelope is valid:
// `{"id":7,` is enough to give 7.
std::optional<std::uint64_t> leading_invoke_id(std::string_view text) {
  constexpr std::string_view head = "{\"id\":";
  if (!text.starts_with(head)) return std::nullopt;
  text.remove_prefix(head.size());
  std::uint64_t id = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, id);
  // The comma must follow the digits directly, which rules out fractions, exponents and a number
  // cut off by the end of the text. `end` is compared with `last` before it is dereferenced.
  if (error != std::errc() || end == last || *end != ',' || id > max_invoke_id) return std::nullopt;
  if (text[0] == '0' && end - text.data() > 1) return std::nullopt;  // JSON writes no leading zero
  return id;
}

std::optional<InvokeMessage> decode_invoke_text(std::string_view text, std::string origin,
                                                std::string url, std::vector<std::string> ancestors) {
  auto read = json_payload(text);
  if (!read) return std::nullopt;
  auto& envelope = std::get<nlohmann::json>(*read);
  if (!envelope.is_object()) return std::nullopt;
  std::optional<std::uint64_t> id;
  if (auto found = envelope.find("id"); found != envelope.end()) {
    // Signed or unsigned: JSON has one kind of integer. Never a fraction or an exponent form that
    // reads back as one, which a script's number could not tell apart from its neighbours.
    if (!found->is_number_integer()) return std::nullopt;
    if (found->is_number_unsigned()) id = found->get<std::uint64_t>();
    else if (const auto value = found->get<std::int64_t>(); value >= 0) id = static_cast<std::uint64_t>(value);
    if (!id || *id > max_invoke_id) return std::nullopt;
  }
  // The exact count refuses unknown keys, and also an envelope with both "args" and "bytes":
  // besides "cmd" and a possible "id" there is room for one more.
  if (envelope.size() != (id ? 3u : 2u) || !envelope.contains("cmd") || !envelope["cmd"].is_string())
    return std::nullopt;
  SentPayload payload = OtherPayload{};
  if (envelope.contains("args")) {
    // Back to text, so that calls from an envelope take the same path as others; `decode_call`
    // measures and parses this text, not the spelling the page sent.
    payload = JsonText{envelope["args"].dump()};
  } else if (envelope.contains("bytes") && envelope["bytes"].is_string()) {
    auto bytes = from_base64(envelope["bytes"].get_ref<const std::string&>());
    if (!bytes) return std::nullopt;
    payload = std::move(*bytes);
  } else {
    return std::nullopt;
  }
  return InvokeMessage{std::move(envelope["cmd"].get_ref<std::string&>()), std::move(payload),
                       std::move(origin), std::move(url), std::move(ancestors), id};
}

std::string encode_answer_text(std::optional<std::uint64_t> id, const Answer& answer) {
  // An answer that is not valid JSON is sent as a JSON string instead, so the envelope stays
  // parsable: a bare hello becomes "hello".
  const bool json = nlohmann::json::accept(answer.json);
  return (id ? "{\"id\":" + std::to_string(*id) + ',' : std::string("{")) +
         "\"ok\":" + (answer.kind == Answer::Kind::success ? "true" : "false") +
         ",\"value\":" + (json ? answer.json : json_string(answer.json)) + '}';
}

DocumentIdentity identify_document(std::string origin, std::string url,
                                   std::vector<std::string> ancestors) {
  // Decided before the return, which moves `origin` and `ancestors` away.
  const bool local = is_local_document(origin, ancestors);
  return {Origin{local ? Origin::Kind::local : Origin::Kind::remote, std::move(origin)},
          std::move(url), std::move(ancestors)};
}

std::variant<DecodedInvoke, std::string> decode_call(std::string name, SentPayload payload,
                                                     DocumentIdentity caller) {
  // Measured before any parsing, so an oversized call costs no further work. Bytes count at their
  // decoded size, not as base64, and a call of exactly 80 MiB still passes.
  if (call_over_limit(name.size() + size_of(payload))) return oversize_call_failure();
  name = well_formed_name(std::move(name));
  auto read = payload_of(std::move(payload));
  if (!read) return "invalid args for command " + name + ": the arguments are not valid JSON";
  return DecodedInvoke{std::move(name), std::move(*read), std::move(caller.origin),
                       std::move(caller.url), std::move(caller.ancestors)};
}

std::variant<DecodedInvoke, std::string> decode_invoke(std::optional<InvokeMessage> message) {
  // A text that `decode_invoke_text` refused arrives here as nothing and gets its message.
  if (!message) return std::string("malformed bridge message");
  return decode_call(std::move(message->name), std::move(message->payload),
                     identify_document(std::move(message->origin), std::move(message->url),
                                       std::move(message->ancestors)));
}

}  // namespace casement
