// The window entry's fields are listed once, in `fields` below: each row names the document's key
// and the member, and both the reader and the emitter walk that list, so a field cannot be read
// and then dropped from the generated source, or emitted without being read.
#include "window_fields.hpp"

#include "cpp_text.hpp"
#include "cpp_values.hpp"

#include <casement/url.hpp>

#include <string_view>
#include <variant>

namespace contextgen {
namespace {

using casement::WindowConfig;
using nlohmann::json;

// A document text that stands for one value of an enumeration, and that value's C++ spelling.
template <class E>
struct Choice {
  std::string_view text;
  std::string_view cpp;
  E value;
};

constexpr Choice<casement::Theme> themes[] = {
    {"light", "casement::Theme::light", casement::Theme::light},
    {"dark", "casement::Theme::dark", casement::Theme::dark},
};
constexpr Choice<casement::TitleBarStyle> title_bar_styles[] = {
    {"Visible", "casement::TitleBarStyle::visible", casement::TitleBarStyle::visible},
    {"Transparent", "casement::TitleBarStyle::transparent", casement::TitleBarStyle::transparent},
    {"Overlay", "casement::TitleBarStyle::overlay", casement::TitleBarStyle::overlay},
};

// Looks the document's text up in a table of choices. An absent key gives nothing, while a text
// that matches no row is an error. The comparison is exact, so "Light" does not match "light".
template <class E, std::size_t N>
std::optional<E> choose(DocReader& r, const std::string& key, const Choice<E> (&choices)[N]) {
  const auto text = r.text(key);
  if (!text) return std::nullopt;
  std::string expected;
  for (std::size_t i = 0; i < N; ++i) {
    if (choices[i].text == *text) return choices[i].value;
    // Builds the list of accepted texts as the search goes, so it is complete when no row matched.
    // For the three title bar styles the separators are a bare quote, a comma and then "or",
    // giving: must be "Visible", "Transparent" or "Overlay".
    expected += (i == 0 ? "\"" : i + 1 == N ? " or \"" : ", \"") + std::string(choices[i].text) + "\"";
  }
  // No return follows, so this function depends on error() not coming back.
  r.error(r.at(key), "must be " + expected);
}

template <class E, std::size_t N>
std::string spelling(E value, const Choice<E> (&choices)[N]) {
  for (const auto& choice : choices)
    if (choice.value == value) return std::string(choice.cpp);
  // Reached when the table has no row for the value. The generated assignment would then have
  // nothing on its right-hand side and would not compile, so a new enumerator needs a row in its
  // table.
  return {};
}

// Sorts an address into one of three kinds. Text that does not parse as a URL and has no colon,
// such as a relative page name, is an app path; parsed text is external for http and https, and
// custom_protocol for any other scheme.
casement::WindowUrl window_url(DocReader& r, const std::string& key, const std::string& text) {
  const auto url = casement::parse_url(text);
  if (!url) {
    // A colon suggests a scheme was intended, so a mistyped URL is reported here instead of being
    // taken for an app path.
    if (text.find(':') != std::string::npos)
      r.error(r.at(key), "is not a valid URL: \"" + text + "\"");
    return {casement::WindowUrl::Kind::app, text};
  }
  const auto scheme = url->scheme();
  const bool web = scheme == "http" || scheme == "https";
  return {web ? casement::WindowUrl::Kind::external : casement::WindowUrl::Kind::custom_protocol,
          text};
}

// Reads a colour given as three or four channels. Both users, the window's own background and the
// one inside windowEffects, pass the reader of the object that holds the key, so the lookup and
// the error location refer to that object.
std::optional<casement::Color> color(DocReader& r, const std::string& key) {
  const json* value = r.find(key);
  if (!value) return std::nullopt;
  // The upper bound also protects the four-element array below, which is indexed by position in
  // the document's array.
  if (!value->is_array() || value->size() < 3 || value->size() > 4)
    r.error(r.at(key), "must be [red, green, blue] or [red, green, blue, alpha]");
  // Alpha starts at 255, so [10, 20, 30] becomes 10, 20, 30, 255 and is opaque.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < value->size(); ++i) {
    // The type test comes first, so negative numbers, fractions and texts are refused before
    // get<unsigned>() is asked to convert them.
    if (!(*value)[i].is_number_unsigned() || (*value)[i].get<unsigned>() > 255)
      r.error(r.at(key), "channels must be integers from 0 to 255");
    channels[i] = static_cast<std::uint8_t>((*value)[i].get<unsigned>());
  }
  return casement::Color{channels[0], channels[1], channels[2], channels[3]};
}

// Reading and emitting, one pair per kind of member.
void read(DocReader& r, const std::string& key, std::string& target) { assign(r.text(key), target); }
void read(DocReader& r, const std::string& key, bool& target) { assign(r.flag(key), target); }
void read(DocReader& r, const std::string& key, double& target) { assign(r.number(key), target); }
// Optional members are assigned directly, so when the reader yields nothing the member ends up
// empty, whatever it held before.
void read(DocReader& r, const std::string& key, std::optional<std::string>& target) {
  target = r.text(key);
}
void read(DocReader& r, const std::string& key, std::optional<bool>& target) { target = r.flag(key); }
void read(DocReader& r, const std::string& key, std::optional<double>& target) {
  target = r.number(key);
}
void read(DocReader& r, const std::string& key, std::optional<casement::Color>& target) {
  target = color(r, key);
}
// The member is left as it was when the key yields no text, so the default address of WindowConfig
// survives.
void read(DocReader& r, const std::string& key, casement::WindowUrl& target) {
  if (auto text = r.text(key)) target = window_url(r, key, *text);
}
void read(DocReader& r, const std::string& key, std::optional<casement::Theme>& target) {
  target = choose(r, key, themes);
}
void read(DocReader& r, const std::string& key, casement::TitleBarStyle& target) {
  assign(choose(r, key, title_bar_styles), target);
}
// An absent key leaves the member untouched, but an object that is present always fills it, even
// when each key inside is missing: the effect list is then empty.
void read(DocReader& r, const std::string& key, std::optional<casement::WindowEffects>& target) {
  if (!r.find(key)) return;
  DocReader e = r.object(key);
  casement::WindowEffects effects;
  effects.effects = e.texts("effects").value_or(std::vector<std::string>{});
  effects.state = e.text("state");
  effects.radius = e.number("radius");
  effects.color = color(e, "color");
  // The nested object has a reader of its own, so it needs its own finish(), after the last of its
  // keys has been read; the one in read_window() is called on the outer reader.
  e.finish();
  target = std::move(effects);
}

// The fallback for members that cpp_value() can spell. The overloads below are not templates, so
// overload resolution prefers them for the types they name exactly.
template <class T>
std::string emit(const T& value) {
  return cpp_value(value);
}
// An app path is emitted as plain text because it need not parse as a URL. For the other kinds the
// generated code parses the address again and stores the text of the parsed result, with the kind
// fixed here.
std::string emit(const casement::WindowUrl& url) {
  using Kind = casement::WindowUrl::Kind;
  if (url.kind == Kind::app)
    return "casement::WindowUrl{casement::WindowUrl::Kind::app, " + cpp_value(url.value) + "}";
  const char* kind = url.kind == Kind::external ? "external" : "custom_protocol";
  return std::string("casement::WindowUrl{casement::WindowUrl::Kind::") + kind +
         ", casement::expect_parsed(casement::parse_url(" + cpp_string_view(url.value) +
         "), \"window address\", " + cpp_string_view(url.value) + ").text}";
}
std::string emit(const std::optional<casement::Theme>& theme) {
  return theme ? spelling(*theme, themes) : "std::nullopt";
}
std::string emit(casement::TitleBarStyle style) { return spelling(style, title_bar_styles); }
std::string emit(const std::optional<casement::WindowEffects>& effects) {
  if (!effects) return "std::nullopt";
  // The values are positional, so their order must match the order in which WindowEffects is
  // brace-initialised.
  return "casement::WindowEffects{" + cpp_value(effects->effects) + ", " + cpp_value(effects->state) +
         ", " + cpp_value(effects->radius) + ", " + cpp_value(effects->color) + "}";
}

using Member = std::variant<
    std::string WindowConfig::*, bool WindowConfig::*, double WindowConfig::*,
    std::optional<std::string> WindowConfig::*, std::optional<bool> WindowConfig::*,
    std::optional<double> WindowConfig::*, std::optional<casement::Color> WindowConfig::*,
    casement::WindowUrl WindowConfig::*, std::optional<casement::Theme> WindowConfig::*,
    casement::TitleBarStyle WindowConfig::*, std::optional<casement::WindowEffects> WindowConfig::*>;

// One row of the list. The type of the pointer held in target selects the read and emit overloads,
// so a member of a new type needs an alternative in Member, a read overload, and an emit overload
// or support in cpp_value().
struct Field {
  const char* key;     // in the document
  const char* member;  // in casement::WindowConfig, as the generated source assigns it
  Member target;
};

// Names the member once, so the generated assignment and the pointer cannot disagree.
#define WINDOW_FIELD(key, member) Field{key, #member, &WindowConfig::member}

// The order of rows is the order of reading and of the generated assignments. As an example, the
// minWidth row expands to Field{"minWidth", "min_width", &WindowConfig::min_width}. A member
// without a row keeps its default in both the config read here and the one rebuilt by the
// generated source.
const Field fields[] = {
    WINDOW_FIELD("label", label),
    WINDOW_FIELD("create", create),
    WINDOW_FIELD("url", url),
    WINDOW_FIELD("userAgent", user_agent),
    WINDOW_FIELD("dragDropEnabled", drag_drop_enabled),
    WINDOW_FIELD("center", center),
    WINDOW_FIELD("x", x),
    WINDOW_FIELD("y", y),
    WINDOW_FIELD("width", width),
    WINDOW_FIELD("height", height),
    WINDOW_FIELD("minWidth", min_width),
    WINDOW_FIELD("minHeight", min_height),
    WINDOW_FIELD("maxWidth", max_width),
    WINDOW_FIELD("maxHeight", max_height),
    WINDOW_FIELD("resizable", resizable),
    WINDOW_FIELD("maximizable", maximizable),
    WINDOW_FIELD("minimizable", minimizable),
    WINDOW_FIELD("closable", closable),
    WINDOW_FIELD("title", title),
    WINDOW_FIELD("fullscreen", fullscreen),
    WINDOW_FIELD("focus", focus),
    WINDOW_FIELD("transparent", transparent),
    WINDOW_FIELD("maximized", maximized),
    WINDOW_FIELD("visible", visible),
    WINDOW_FIELD("decorations", decorations),
    WINDOW_FIELD("alwaysOnBottom", always_on_bottom),
    WINDOW_FIELD("alwaysOnTop", always_on_top),
    WINDOW_FIELD("visibleOnAllWorkspaces", visible_on_all_workspaces),
    WINDOW_FIELD("contentProtected", content_protected),
    WINDOW_FIELD("skipTaskbar", skip_taskbar),
    WINDOW_FIELD("windowClassname", window_classname),
    WINDOW_FIELD("theme", theme),
    WINDOW_FIELD("titleBarStyle", title_bar_style),
    WINDOW_FIELD("hiddenTitle", hidden_title),
    WINDOW_FIELD("acceptFirstMouse", accept_first_mouse),
    WINDOW_FIELD("tabbingIdentifier", tabbing_identifier),
    WINDOW_FIELD("additionalBrowserArgs", additional_browser_args),
    WINDOW_FIELD("shadow", shadow),
    WINDOW_FIELD("windowEffects", window_effects),
    WINDOW_FIELD("incognito", incognito),
    WINDOW_FIELD("parent", parent),
    WINDOW_FIELD("proxyUrl", proxy_url),
    WINDOW_FIELD("zoomHotkeysEnabled", zoom_hotkeys_enabled),
    WINDOW_FIELD("browserExtensionsEnabled", browser_extensions_enabled),
    WINDOW_FIELD("useHttpsScheme", use_https_scheme),
    WINDOW_FIELD("devtools", devtools),
    WINDOW_FIELD("backgroundColor", background_color),
};

#undef WINDOW_FIELD

}  // namespace

// Starts from the defaults of WindowConfig and lets each row overwrite its member where the
// document has a value.
casement::WindowConfig read_window(DocReader reader) {
  WindowConfig w;
  for (const auto& field : fields)
    std::visit([&](auto member) { read(reader, field.key, w.*member); }, field.target);
  // The generic read for optional texts accepts any text, so the proxy address is checked
  // separately once the loop has stored it. It stays a text; the parsed form is discarded.
  if (w.proxy_url && !casement::parse_url(*w.proxy_url))
    reader.error(reader.at("proxyUrl"), "is not a valid URL");
  // Comes last because the rows above must have asked for their keys before the reader is told
  // that reading is over.
  reader.finish();
  return w;
}

// The result is a lambda that is called on the spot, which lets a series of assignments stand
// where a single expression is needed.
std::string window_expression(const WindowConfig& w) {
  std::string out = "[] {\n    casement::WindowConfig w;\n";
  for (const auto& field : fields)
    std::visit(
        [&](auto member) {
          // Each row is written out, including members still at their defaults. A dark theme gives
          // "w.theme = casement::Theme::dark;" and an unset one "w.theme = std::nullopt;".
          out += std::string("    w.") + field.member + " = " + emit(w.*member) + ";\n";
        },
        field.target);
  return out + "    return w;\n  }()";
}

}  // namespace contextgen
