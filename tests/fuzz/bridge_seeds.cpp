// Writes bridge_fuzz's seeds into a directory: calls from the unit and bridge tests' tables, each
// as one control byte and the serialised invoke message. Run: bridge_seeds <dir>
#include <glib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seed {
  const char* file;
  unsigned char control;  // bit 0: window main; bits 1-2: how the launcher finishes; bit 3: remote grants
  const char* name;
  GVariant* payload;
  const char* origin;
  const char* url;
  const char* framed_by = nullptr;  // the origin of the frame around the document, if any
};

GVariant* json(const char* text) { return g_variant_new_string(text); }

GVariant* bytes(std::vector<guint8> b) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, b.data(), b.size(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bridge_seeds <dir>\n");
    return 2;
  }
  const char* local = "casement://localhost";
  const char* site = "https://community.example.org";
  const Seed seeds[] = {
      {"greet_local", 1, "greet", json(R"({"name":"Ada"})"), local, "casement://localhost/"},
      {"greet_site", 1, "greet", json(R"({"name":"Ada"})"), site, "https://community.example.org/"},
      {"greet_escapes", 1, "greet", json(R"({"name":"a \"b\"\n\tc\\ \u00e9 \ud83d\ude00"})"), local, ""},
      {"greet_number", 1, "greet", json(R"({"name":-7})"), local, ""},
      {"greet_float", 1, "greet", json(R"({"name":1e3})"), local, ""},
      {"greet_array", 1, "greet", json(R"(["name"])"), local, ""},
      {"greet_bytes", 1, "greet", bytes({'{', '}'}), "http://127.0.0.1:1", ""},
      {"greet_not_json", 1, "greet", json("{name:"), "null", ""},
      {"greet_int_payload", 1, "greet", g_variant_new_int32(7), "null", ""},
      {"greet_other_window", 0, "greet", json(R"({"name":"x"})"), local, ""},
      {"unknown", 1, "launch", json("{}"), site, ""},
      {"window_title_local", 1, "plugin:window|title", json("{}"), local, "casement://localhost/"},
      {"window_title_site", 1, "plugin:window|title", json("{}"), site, ""},
      {"window_set_title", 1, "plugin:window|set_title", json(R"({"title":"x"})"), local, ""},
      {"prefix_only", 1, "plugin:window", json("{}"), local, ""},
      {"two_bars", 1, "plugin:window|title|x", json("{}"), local, ""},
      {"open_url", 1, "plugin:opener|open_url", json(R"({"url":"https://example.org/"})"), local, ""},
      {"open_url_error", 3, "plugin:opener|open_url", json(R"({"url":"mailto:a@b.c"})"), local, ""},
      {"open_url_later", 5, "plugin:opener|open_url", json(R"({"url":"tel:+1555"})"), local, ""},
      {"open_url_dropped", 7, "plugin:opener|open_url", json(R"({"url":"http://x.org/"})"), local, ""},
      {"open_url_script", 1, "plugin:opener|open_url", json(R"j({"url":"javascript:alert(1)"})j"), local, ""},
      {"open_url_with", 1, "plugin:opener|open_url",
       json(R"({"url":"https://example.org/","with":"firefox"})"), local, ""},
      {"open_url_site", 1, "plugin:opener|open_url", json(R"({"url":"https://example.org/"})"), site, ""},
      {"open_path", 1, "plugin:opener|open_path", json(R"({"path":"/etc/passwd"})"), local, ""},
      {"reveal", 1, "plugin:opener|reveal_item_in_dir", json(R"({"path":"/tmp"})"), local, ""},
      {"reveal_relative", 1, "plugin:opener|reveal_item_in_dir", json(R"({"path":"a/b"})"), local, ""},
      {"channel_data", 1, "plugin:__casement|fetch_channel_data", json("{}"), site, ""},
      {"remote_granted", 9, "plugin:window|title", json("{}"), site, "https://community.example.org/forum"},
      {"remote_denied", 9, "plugin:window|title", json("{}"), site, "https://deny.example.org/a"},
      {"remote_not_granted", 9, "plugin:window|title", json("{}"), site, "https://community.example.org/Forum"},
      {"local_lookalike", 1, "plugin:window|title", json("{}"), "casement://localhost.evil", ""},
      {"local_framed_by_site", 1, "plugin:window|title", json("{}"), local, "casement://localhost/", site},
      {"local_framed_by_local", 1, "plugin:window|title", json("{}"), local, "casement://localhost/", local},
      {"nothing_but_names", 1, "", json("null"), "", ""},
  };
  for (const auto& s : seeds) {
    GVariantBuilder ancestors;
    g_variant_builder_init(&ancestors, G_VARIANT_TYPE("as"));
    if (s.framed_by) g_variant_builder_add(&ancestors, "s", s.framed_by);
    GVariant* message = g_variant_ref_sink(
        g_variant_new("(@ayvssas)", bytes(std::vector<guint8>(s.name, s.name + std::strlen(s.name))),
                      s.payload, s.origin, s.url, &ancestors));
    std::ofstream out(std::string(argv[1]) + "/" + s.file, std::ios::binary);
    out.put(static_cast<char>(s.control));
    out.write(static_cast<const char*>(g_variant_get_data(message)),
              static_cast<std::streamsize>(g_variant_get_size(message)));
    g_variant_unref(message);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", s.file);
      return 1;
    }
  }
  return 0;
}
