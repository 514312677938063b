#include "spelling.hpp"

#include "text/spelling_languages.hpp"

#include <string_view>
#include <vector>

namespace casement::gtk {

void check_spelling(WebKitWebContext* web_context) {
  const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> listed;
    for (const char* const* name = g_get_language_names(); *name; ++name) listed.emplace_back(*name);
    return listed;
  }();
  const auto languages = spelling_languages(names);
  std::vector<const char*> texts;
  for (const auto& language : languages) texts.push_back(language.c_str());
  texts.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(web_context, TRUE);
  webkit_web_context_set_spell_checking_languages(web_context, texts.data());
}

}  // namespace casement::gtk
