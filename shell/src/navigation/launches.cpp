/*
 * Turns the gate's verdict into effects: a refusal's reason is logged, a launch goes through
 * open_in_system, and the result tells the caller whether the frame loads.
 */
#include "navigation/launches.hpp"

namespace casement {

bool carry_out(const NavigationRequest& request, GestureGate& gate, GestureClock::time_point now,
               opener::Launcher& launcher, const LogSink& log) {
  const auto [verdict, refused_because] = gate.decide(request, now);
  if (!refused_because.empty())
    log(LogLevel::message,
        "casement: " + std::string(request.url) + " was refused: " + std::string(refused_because));
  if (verdict == NavigationVerdict::hand_to_system) open_in_system(launcher, std::string(request.url), log);
  return verdict == NavigationVerdict::load;
}

void open_in_system(opener::Launcher& launcher, std::string url, const LogSink& log) {
  // The callback holds its own copies of the address and the sink, so it still works when a launch
  // fails after this function has returned.
  launcher.open_url(url, [url, log](std::optional<std::string> error) {
    if (error) log(LogLevel::warning, "casement: " + url + " could not be opened: " + *error);
  });
}

}  // namespace casement
