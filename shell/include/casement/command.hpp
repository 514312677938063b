#pragma once

#include <casement/answer.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace casement {

struct GrantEntry;

// A call's arguments: the JSON value a script passed, or raw bytes (an ArrayBuffer or typed array).
using Bytes = std::vector<std::uint8_t>;
using Payload = std::variant<nlohmann::json, Bytes>;

// Where a call comes from, as the engine reports it for the calling frame; a page cannot claim it.
struct Origin {
  enum class Kind { local, remote };
  Kind kind = Kind::remote;
  std::string text;  // the serialised origin, "null" for an opaque one
};

struct Caller {
  std::string window;   // label of the window holding the calling web view
  std::string webview;  // label of the calling web view
  Origin origin;
  std::string url;      // address of the calling frame
};

// One call of a command by a page script. Consumed by whoever handles it.
struct CommandRequest {
  std::string name;
  Payload payload;
  AnswerChannel answer;
  // Who called, as the engine reported it.
  Caller caller;
  // The policy entries that let this call through; absent when the call met no access check.
  // They point into the policy, which the shell keeps for the life of the process.
  std::optional<std::vector<const GrantEntry*>> access;
};

// Takes one request; answers whether it handled it. A handler that declines drops the request
// unanswered and the shell answers "Command <name> not found".
using CommandHandler = std::function<bool(CommandRequest)>;

}  // namespace casement
