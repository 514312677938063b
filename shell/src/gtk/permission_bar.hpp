#pragma once

#include "native_window.hpp"

#include <functional>
#include <string>

namespace casement::gtk {

enum class BarAnswer {
  allow,
  block,
  dismissed,  // closed without an answer, the page left, or the window went
};

// Asks `question` in a bar above the window's page, with Allow and Block, and calls `answered`
// once: with the person's answer, or dismissed when the bar is closed, the web view commits a new
// document or the window goes. The bar then goes.
void ask_in_bar(NativeWindow& window, const std::string& question, std::function<void(BarAnswer)> answered);

}  // namespace casement::gtk
