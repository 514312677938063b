#pragma once

#include "backend/backend.hpp"

#include <string_view>
#include <variant>

namespace casement {

// Reads a key combination as pages write it: modifiers and one key joined by "+", in any case
// ("CmdOrCtrl+Shift+K", "Ctrl+Q", "Alt+F4"). CmdOrCtrl and CommandOrControl are Control here;
// Cmd, Command, Super and Meta are the system key. The failure names what is wrong.
std::variant<backend::Accelerator, std::string> parse_accelerator(std::string_view text);

}  // namespace casement
