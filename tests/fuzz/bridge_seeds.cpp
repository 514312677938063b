// Writes bridge_fuzz's seeds into a directory: sequences of the extension's messages, each as one
// control byte and then records (kind, two bytes of length, the serialised message). The calls come
// from the unit and bridge tests' tables, each after its document's registration; more sequences
// end or reuse documents around their calls. Run: bridge_seeds <dir>
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The record kinds as bridge_fuzz reads them.
enum class Kind : unsigned char { document, gone, call, older_call };

// A message built by the g_variant_new functions starts with a floating reference, which a Record
// carries unowned until write sinks it. Copying a Record copies only the pointer, so just one of
// the copies may ever be written.
struct Record {
  Kind kind;
  GVariant* message;
};

// The text is wrapped as it stands and not parsed, so a table entry can carry a payload that is
// not JSON, such as {name:.
GVariant* json(const char* text) { return g_variant_new_string(text); }

// GLib copies the elements, so the vector can die on return. The final 1 is the size of one
// element in bytes.
GVariant* bytes(std::vector<guint8> b) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, b.data(), b.size(), 1);
}

// The length comes from strlen, so no terminating NUL goes into the array and an empty name
// becomes an empty array.
GVariant* name_bytes(const char* name) {
  return bytes(std::vector<guint8>(name, name + std::strlen(name)));
}

// The builder is given the full type "as" up front, because an array that ends with no elements
// has nothing to infer its type from. A null framed_by gives that empty array.
GVariant* ancestors(const char* framed_by) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  if (framed_by) g_variant_builder_add(&builder, "s", framed_by);
  return g_variant_builder_end(&builder);
}

// The @as in the format takes over the floating array from ancestors. The number is a guint64
// parameter because "t" reads 64 bits from the variable arguments; a plain int literal is widened
// here first.
Record registration(guint64 number, const char* origin, const char* url,
                    const char* framed_by = nullptr) {
  return {Kind::document, g_variant_new("(tss@as)", number, origin, url, ancestors(framed_by))};
}

Record farewell(guint64 number) { return {Kind::gone, g_variant_new("(t)", number)}; }

// The "v" boxes the payload and takes over its floating reference, so each call needs a payload of
// its own and one cannot be shared between two calls.
Record calling(guint64 number, const char* name, GVariant* payload) {
  return {Kind::call, g_variant_new("(t@ayv)", number, name_bytes(name), payload)};
}

// A call as the extension sent it before documents were registered: it must be refused.
Record older(const char* name, GVariant* payload, const char* origin) {
  return {Kind::older_call, g_variant_new("(@ayvss@as)", name_bytes(name), payload, origin, "",
                                    ancestors(nullptr))};
}

// One call from a document registered just before it.
struct Call {
  const char* file;
  // For example, 3 is window main with a launcher that reports an error, 5 one that finishes
  // later, 7 one that never does, and 9 one that finishes at once under the remote grants.
  unsigned char control;  // bit 0: window main; bits 1-2: how the launcher finishes; bit 3: remote grants
  const char* name;
  GVariant* payload;
  const char* origin;
  const char* url;
  const char* framed_by = nullptr;  // the origin of the frame around the document, if any
};

// One output file. The records are replayed front to back against a single registry, so their
// order decides which document a number names when a call arrives.
struct Sequence {
  std::string file;
  unsigned char control;
  std::vector<Record> records;
};

bool write(const std::string& dir, const Sequence& s) {
  std::ofstream out(dir + "/" + s.file, std::ios::binary);
  out.put(static_cast<char>(s.control));
  for (const auto& record : s.records) {
    // Sinking turns the floating reference into an owned one, and the unref at the end of the loop
    // body releases it. The message is gone afterwards, so a sequence can be written only once.
    GVariant* message = g_variant_ref_sink(record.message);
    const auto size = g_variant_get_size(message);
    // The header has two bytes for the length, so 65535 is the largest it can state. A cut-off
    // length would make the reader take the rest of the message for further records.
    if (size > 0xffff) return false;
    // The reader takes this byte modulo 4 and casts it to its own enum, so the enumerators must
    // keep the same order in both programs.
    out.put(static_cast<char>(record.kind));
    // Low byte first: a size of 300 is written as 44 and then 1, which the reader joins again as
    // 44 + 256.
    out.put(static_cast<char>(size & 0xff));
    out.put(static_cast<char>(size >> 8));
    out.write(static_cast<const char*>(g_variant_get_data(message)),
              static_cast<std::streamsize>(size));
    g_variant_unref(message);
  }
  // A stream that could not be opened stays in its failed state through all the puts, so this one
  // test at the end also covers the open.
  return static_cast<bool>(out);
}

}  // namespace

// The directory must already exist, since opening a file does not create it. Exit status 2 means
// wrong usage and 1 a file that could not be written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bridge_seeds <dir>\n");
    return 2;
  }
  const char* local = "casement://localhost";
  const char* site = "https://community.example.org";
  // The last three fields vary who is calling. Under control 9 the site's title call is covered at
  // /forum, since a lowercase letter follows the host, but not at /Forum, and the deny host is
  // excluded whatever its path. A local document framed by the site no longer counts as local,
  // while one framed by the local origin does.
  const Call calls[] = {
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
  std::vector<Sequence> sequences;
  // Number 1 can serve every file because the target starts each input with a fresh registry.
  for (const auto& c : calls)
    sequences.push_back({c.file, c.control,
                         {registration(1, c.origin, c.url, c.framed_by),
                          calling(1, c.name, c.payload)}});

  const char* title = "plugin:window|title";
  const char* ada = R"({"name":"Ada"})";
  // The document ended before its call arrived.
  sequences.push_back({"call_after_farewell", 1,
                       {registration(1, local, "casement://localhost/"), farewell(1),
                        calling(1, title, json("{}"))}});
  // Two documents under one number: neither may speak as the other, so the number names neither.
  sequences.push_back({"registered_twice", 1,
                       {registration(7, local, "casement://localhost/"),
                        registration(7, site, "https://community.example.org/"),
                        calling(7, title, json("{}"))}});
  // The number is free again after its farewell; the calls read as the new document.
  sequences.push_back({"registered_again_after_farewell", 9,
                       {registration(3, local, "casement://localhost/"), farewell(3),
                        registration(3, site, "https://community.example.org/forum"),
                        calling(3, title, json("{}")), calling(3, "greet", json(ada))}});
  // Each call must read as its own number's document despite the interleaving. After the farewell
  // to 2, document 1 can still call, while the last call names nothing and is answered as
  // malformed.
  sequences.push_back({"two_documents_interleaved", 9,
                       {registration(1, local, "casement://localhost/"),
                        registration(2, site, "https://deny.example.org/a"),
                        calling(2, title, json("{}")), calling(1, title, json("{}")),
                        calling(2, "plugin:opener|open_url", json(R"({"url":"https://x.org/"})")),
                        farewell(2), calling(1, "greet", json(ada)),
                        calling(2, "greet", json(ada))}});
  // No registration comes first, so the number 0 names nothing.
  sequences.push_back({"no_document", 1, {calling(0, "greet", json(ada))}});
  // A farewell to a number that names nothing must leave no trace: the registration after it
  // counts as the first, and the call is read as that document.
  sequences.push_back({"farewell_unknown", 1,
                       {farewell(5), registration(5, local, ""), calling(5, "greet", json("{}"))}});
  // The second call's number is one less than the registered one and must not match it. A reading
  // that went through a double would round both to the same value.
  sequences.push_back({"largest_number", 1,
                       {registration(G_MAXUINT64, local, ""),
                        calling(G_MAXUINT64, title, json("{}")),
                        calling(G_MAXUINT64 - 1, title, json("{}"))}});
  // This shape has no number to look up, so registering a document with the same origin beforehand
  // does not help the call.
  sequences.push_back({"older_shape", 1,
                       {registration(1, local, ""), older("greet", json("{}"), local)}});

  // Stops at the first failure; files already written stay in the directory.
  for (const auto& s : sequences)
    if (!write(argv[1], s)) {
      std::fprintf(stderr, "cannot write %s\n", s.file.c_str());
      return 1;
    }
  return 0;
}
