#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace casement {

// What a command sends back: a JSON text that fulfils or rejects the calling script's promise.
struct Answer {
  enum class Kind { success, failure };
  Kind kind;
  std::string json;

  static Answer success(std::string json) { return {Kind::success, std::move(json)}; }
  static Answer failure(std::string json) { return {Kind::failure, std::move(json)}; }
  // A failure whose value is the given text, sent as a JSON string.
  static Answer failure_text(std::string_view text);
  // A success whose value is the given text, sent as a JSON string.
  static Answer success_text(std::string_view text);
};

// The one-shot path from a command back to the calling script. Move-only; sends at most one
// answer. Dropping a channel that has sent nothing still settles the script's promise: the
// channel reports itself abandoned, and whoever made it decides the failure the script sees.
class AnswerChannel {
public:
  // Receives the answer, or nothing when the channel was abandoned. Move-only, so a callback that
  // owns what it captures is kept in place rather than on the heap.
  using Settle = std::move_only_function<void(std::optional<Answer>)>;

  explicit AnswerChannel(Settle settle) : settle_(std::move(settle)) {}
  AnswerChannel(AnswerChannel&& other) noexcept : settle_(std::exchange(other.settle_, nullptr)) {}
  AnswerChannel& operator=(AnswerChannel&& other) noexcept {
    if (this != &other) {
      abandon();
      settle_ = std::exchange(other.settle_, nullptr);
    }
    return *this;
  }
  AnswerChannel(const AnswerChannel&) = delete;
  AnswerChannel& operator=(const AnswerChannel&) = delete;
  ~AnswerChannel() { abandon(); }

  void send(Answer answer) {
    if (auto settle = std::exchange(settle_, nullptr)) settle(std::move(answer));
  }
  void resolve_text(std::string_view text) { send(Answer::success_text(text)); }
  void reject_text(std::string_view text) { send(Answer::failure_text(text)); }

  // True until an answer was sent (or the channel was moved from).
  bool open() const { return static_cast<bool>(settle_); }

private:
  void abandon() noexcept {
    if (auto settle = std::exchange(settle_, nullptr)) settle(std::nullopt);
  }
  Settle settle_;
};

}  // namespace casement
