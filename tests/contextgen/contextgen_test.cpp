// contextgen over broken inputs: each is a build error that names the file and the problem, and
// no source is written, so no half-built executable can follow.
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <glib.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Set by the build as a macro. The product's record, icons, templates and permissions are read
// from below it; a test that breaks a template works on a copy.
const fs::path source_dir = VINTREL_SOURCE_DIR;

// One row of a table of broken inputs. The change is applied to a fresh copy of the fixture's
// record, and both strings are searched for as plain substrings of the error output. An empty
// problem matches any text, which leaves only the file's name to be checked.
struct Broken {
  const char* what;
  // May also write files in the test's directory and leave the JSON alone, as the template cases
  // do.
  std::function<void(json&)> change;
  std::string file;     // the file the message must name
  std::string problem;  // and what it must say about it
};

// Runs the contextgen program as a child process on a small record in a directory of the test's
// own, then judges it from outside: by exit status, error text and the files it left.
class Contextgen : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name keeps tests running at the same time in separate processes out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("contextgen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The seed can repeat from run to run, so a directory left by a run that was killed may be met
    // again; its files must not count as this run's output.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "front");
    fs::create_directories(dir_ / "icons");
    // Serves as the front end, and also as the file that is not a PNG in the icon cases.
    write("front/index.html", "<!doctype html><p>hi</p>\r\n");
    fs::copy_file(source_dir / "host/icons/icon.png", dir_ / "icons/icon.png");
    fs::copy_file(source_dir / "host/icons/32x32.png", dir_ / "icons/32x32.png");
    // Checked first because copying a path that does not exist throws.
    if (fs::exists(source_dir / "host/capabilities"))
      fs::copy(source_dir / "host/capabilities", dir_ / "capabilities", fs::copy_options::recursive);
    // The smallest record the tests need: its relative paths name the files laid out above, and it
    // has no "security" object, so tests that set a key there create it. Tests change copies of
    // it, so it stays the sound starting point for every case.
    config_ = json::parse(R"({
      "productName": "Vintrel", "version": "0.1.0", "identifier": "io.vintrel",
      "app": { "windows": [ { "label": "main", "title": "Vintrel", "width": 1280, "height": 800,
                              "url": "https://community.example.org/" } ],
               "globalScriptInterface": true },
      "build": { "frontendSource": "front" },
      "packaging": { "icons": ["icons/icon.png"], "windowIcon": "icons/icon.png" },
      "package": { "name": "orvanta", "authors": "you", "description": "Vintrel app" }
    })");
  }
  // Runs after a failed assertion in the test's body too, so failures leave no directory behind.
  void TearDown() override { fs::remove_all(dir_); }

  // Binary, so that "\r\n" arrives as written on any platform. The stream is a temporary: it is
  // flushed and closed at the end of the statement, before contextgen is started. The folder in
  // the name must exist already.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Takes text rather than JSON so that a test can also hand over a document that does not parse.
  // Each call overwrites the record of the call before.
  test_support::Exit generate(const std::string& config_text, std::vector<std::string> extra = {}) {
    write("app.conf.json", config_text);
    return generate_from(dir_ / "app.conf.json", std::move(extra));
  }
  // The record may lie anywhere, such as the product's own in the source tree; the generated
  // source still goes to the test's directory.
  test_support::Exit generate_from(const fs::path& config, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--config", config.string(),
                                     "--permissions", (source_dir / "shell/permissions").string(),
                                     "--namespace", "fixture", "--output", output().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return test_support::run_program(test_support::bin_dir() / "contextgen", args);
  }
  // One path for all runs of a test, so a source from an earlier run is still there unless it is
  // removed.
  fs::path output() const { return dir_ / "context.cpp"; }

  // The fixture's document with one change: contextgen must fail, name the file and the problem,
  // and write nothing.
  void expect_build_error(const Broken& c, const std::vector<std::string>& extra = {}) {
    // Adds the case's description to each failure below, as all rows of a table share these lines.
    SCOPED_TRACE(c.what);
    // A copy, so that one case's change does not reach the next.
    json config = config_;
    c.change(config);
    // An earlier run in the same test may have succeeded and left its source, as the Linux builds
    // between the Windows cases do; the last check would then fail for the wrong reason.
    fs::remove(output());
    const auto exit = generate(config.dump(), extra);
    // Status 1 is a broken input; a wrong command line option value, such as an unknown target,
    // gives 2 instead.
    EXPECT_EQ(exit.status, 1);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(exit.err.rfind("contextgen: ", 0), 0u) << exit.err;
    EXPECT_NE(exit.err.find(c.file), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find(c.problem), std::string::npos) << exit.err;
    EXPECT_FALSE(fs::exists(output())) << "a broken input must leave no generated source";
  }

  fs::path dir_;
  json config_;
};

// The baseline for the broken cases: it shows that the unchanged record builds, so a failure there
// comes from the one change made.
TEST_F(Contextgen, GoodDocumentGeneratesOneSource) {
  const auto exit = generate(config_.dump());
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_TRUE(fs::exists(output()));
}

TEST_F(Contextgen, BrokenInputsAreBuildErrorsNamingFileAndProblem) {
  // The icon's PNG with its image data cut short: the header reads, the pixels do not.
  std::ifstream icon(dir_ / "icons/icon.png", std::ios::binary);
  // Stream buffer iterators hand over raw bytes; formatted reading would drop those that look like
  // white space.
  const std::string png{std::istreambuf_iterator<char>(icon), {}};
  write("icons/cut.png", png.substr(0, png.size() / 2));
  // Each row breaks one thing. The misspelt key is added beside the correct "identifier", so only
  // the unknown field can be reported, while the duplicated label comes from pushing the whole
  // first window again. The last row has no problem text, so only the missing folder's name is
  // looked for.
  const Broken cases[] = {
      {"unknown window key", [](json& c) { c["app"]["windows"][0]["colour"] = "red"; },
       "app.conf.json", "app.windows[0].colour is not a known field"},
      {"misspelt top-level key", [](json& c) { c["identifer"] = "x"; }, "app.conf.json",
       "identifer is not a known field"},
      {"width not a number", [](json& c) { c["app"]["windows"][0]["width"] = "1280"; },
       "app.conf.json", "app.windows[0].width must be a number"},
      {"window address not a URL", [](json& c) { c["app"]["windows"][0]["url"] = "https:// bad"; },
       "app.conf.json", "app.windows[0].url is not a valid URL"},
      {"version not semantic", [](json& c) { c["version"] = "1.0"; }, "app.conf.json",
       "version is not a semantic version"},
      {"identifier missing", [](json& c) { c.erase("identifier"); }, "app.conf.json",
       "identifier is missing"},
      {"label twice", [](json& c) { c["app"]["windows"].push_back(c["app"]["windows"][0]); },
       "app.conf.json", "holds the label \"main\" twice"},
      {"theme unknown", [](json& c) { c["app"]["windows"][0]["theme"] = "blue"; }, "app.conf.json",
       "app.windows[0].theme must be \"light\" or \"dark\""},
      {"icon missing", [](json& c) { c["packaging"]["windowIcon"] = "icons/none.png"; },
       "none.png", "cannot be read"},
      {"icon not a PNG", [](json& c) { c["packaging"]["windowIcon"] = "front/index.html"; },
       "index.html", "not a readable PNG"},
      {"icon PNG cut short", [](json& c) { c["packaging"]["windowIcon"] = "icons/cut.png"; },
       "cut.png", "cannot decode PNG"},
      {"front end missing", [](json& c) { c["build"]["frontendSource"] = "nowhere"; }, "nowhere", ""},
  };
  for (const auto& c : cases) expect_build_error(c);
}

TEST_F(Contextgen, NotJsonAndBadSiteAddressAreBuildErrors) {
  // Cut off after the colon, so the parser meets the end of the text where a value should be.
  auto exit = generate("{ \"identifier\": ");
  EXPECT_EQ(exit.status, 1);
  EXPECT_NE(exit.err.find("app.conf.json: not valid JSON"), std::string::npos) << exit.err;
  EXPECT_FALSE(fs::exists(output()));

  // The option takes a label and an address joined by "=". The record itself is sound here, so the
  // error can come only from the command line. The three addresses are one of another scheme, one
  // that is no URL, and a script.
  for (const char* site : {"file:///etc/passwd", "not a url", "javascript:alert(1)"}) {
    exit = generate(config_.dump(), {"--window-url", std::string("main=") + site});
    EXPECT_EQ(exit.status, 1) << site;
    EXPECT_NE(exit.err.find("is not an http or https URL"), std::string::npos) << exit.err;
    EXPECT_FALSE(fs::exists(output()));
  }
  // The address is acceptable this time; only the label matches no window, since the record has
  // just "main".
  exit = generate(config_.dump(), {"--window-url", "other=https://x.example/"});
  EXPECT_EQ(exit.status, 1);
  EXPECT_NE(exit.err.find("names no window labelled \"other\""), std::string::npos) << exit.err;
}

// Settings of the record that this shell does not carry out: turning one on must fail the build
// naming it, never build a product that quietly lacks it. Left at their defaults they build.
TEST_F(Contextgen, SettingsTheShellDoesNotCarryOutAreBuildErrorsWhenOn) {
  // Indexing a missing key of a JSON object creates it, so each change makes the "security" object
  // holding just its own setting. The nested braces of the headers row give an object with one
  // member, and the single braces of the other rows an array of one string.
  const Broken cases[] = {
      {"frozen prototype", [](json& c) { c["app"]["security"]["freezePrototype"] = true; },
       "app.conf.json", "app.security.freezePrototype is not supported by this shell"},
      {"isolation pattern", [](json& c) { c["app"]["security"]["pattern"] = "isolated"; },
       "app.conf.json", "app.security.pattern is not supported by this shell"},
      {"extra headers", [](json& c) { c["app"]["security"]["headers"] = {{"X-Extra", "1"}}; },
       "app.conf.json", "app.security.headers is not supported by this shell"},
      {"development policy", [](json& c) { c["app"]["security"]["devCsp"] = "default-src 'self'"; },
       "app.conf.json", "app.security.devCsp is not supported by this shell"},
      {"capabilities in the record",
       [](json& c) { c["app"]["security"]["capabilities"] = {"default"}; }, "app.conf.json",
       "app.security.capabilities is not supported by this shell"},
      {"local file protocol on",
       [](json& c) { c["app"]["security"]["localFileProtocol"]["enabled"] = true; },
       "app.conf.json", "app.security.localFileProtocol.enabled is not supported by this shell"},
      {"local file protocol scope",
       [](json& c) { c["app"]["security"]["localFileProtocol"]["allowedPaths"] = {"$HOME/**"}; },
       "app.conf.json", "app.security.localFileProtocol.allowedPaths is not supported by this shell"},
  };
  for (const auto& c : cases) expect_build_error(c);

  // The same settings written out at their defaults, as the product's record does.
  json config = config_;
  // Each key is present but off or empty, which shows that the refusal depends on the value and
  // not on the key being named.
  config["app"]["security"] = json::parse(R"({
    "devCsp": "", "freezePrototype": false, "pattern": "plain", "capabilities": [], "headers": {},
    "localFileProtocol": { "enabled": false, "allowedPaths": [] } })");
  const auto exit = generate(config.dump());
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_TRUE(fs::exists(output()));
}

// Window settings the Windows backend does not carry out fail a build for Windows, naming the
// setting and the platform; the Linux build of the same record carries them out and builds, and so
// does the product's own record for both.
TEST_F(Contextgen, WindowSettingsWindowsDoesNotCarryOutAreBuildErrorsForWindowsOnly) {
  // Makes a change that sets one key of the first window. The key and value are captured by copy
  // because the returned function outlives this call's parameters.
  const auto window = [](const char* key, json value) {
    return [key, value](json& c) { c["app"]["windows"][0][key] = value; };
  };
  // The background has four numbers, the fourth being its opacity: 128 of 255 lets the desktop
  // through. The three-number colour further down is opaque and is accepted.
  const Broken cases[] = {
      {"transparent", window("transparent", true), "app.conf.json",
       "app.windows[0].transparent is not supported by this shell on Windows"},
      {"see-through background", window("backgroundColor", {32, 48, 64, 128}), "app.conf.json",
       "app.windows[0].backgroundColor is not supported by this shell on Windows"},
      {"every workspace", window("visibleOnAllWorkspaces", true), "app.conf.json",
       "app.windows[0].visibleOnAllWorkspaces is not supported by this shell on Windows"},
      {"incognito", window("incognito", true), "app.conf.json",
       "app.windows[0].incognito is not supported by this shell on Windows"},
  };
  // Each setting is tried three times: refused for Windows, then accepted without a target and
  // with Linux named. The accepted runs leave a source behind, which the next case's check removes
  // before it starts.
  for (const auto& c : cases) {
    expect_build_error(c, {"--target", "windows"});
    json config = config_;
    // Applied again, because the check above changed only its own copy.
    c.change(config);
    // The empty list stands for a command line without a target, which must accept the same
    // settings as Linux does.
    for (const auto& linux : std::vector<std::vector<std::string>>{{}, {"--target", "linux"}}) {
      const auto exit = generate(config.dump(), linux);
      EXPECT_EQ(exit.status, 0) << c.what << ": " << exit.err;
    }
  }
  // What Windows carries out, and an opaque background colour, build for it.
  json config = config_;
  // All set together in one record. The two false values show that a setting Windows lacks is
  // refused only when it is turned on.
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, json>>{{"backgroundColor", {32, 48, 64}}, {"skipTaskbar", true},
                                                 {"alwaysOnBottom", true}, {"windowClassname", "vintrel"},
                                                 {"theme", "dark"}, {"transparent", false}, {"incognito", false}})
    config["app"]["windows"][0][key] = value;
  auto exit = generate(config.dump(), {"--target", "windows"});
  EXPECT_EQ(exit.status, 0) << exit.err;
  for (const char* target : {"linux", "windows"}) {
    // The product's record is read in place, so this also catches a setting added to it later that
    // one of the platforms refuses.
    exit = generate_from(source_dir / "host/app.conf.json", {"--target", target});
    EXPECT_EQ(exit.status, 0) << target << ": " << exit.err;
  }
  // A fault of the command line and not of the record, hence status 2.
  exit = generate(config_.dump(), {"--target", "macos"});
  EXPECT_EQ(exit.status, 2);
  EXPECT_NE(exit.err.find("--target takes linux or windows"), std::string::npos) << exit.err;
}

// The Windows image's resources come from the same record and icon as the context; what the
// version resource cannot hold fails the build, and nothing is written.
TEST_F(Contextgen, WindowsResourcesFromTheRecordOrABuildError) {
  // A folder apart from the context's source, because the manifest and the icon are written beside
  // the script.
  const fs::path rc = dir_ / "out" / "app.rc";
  // Made by the test, so the cases below must look for each file; the folder's existence proves
  // nothing.
  fs::create_directories(rc.parent_path());
  const std::vector<std::string> extra = {"--windows-resources", rc.string()};
  // The version resource holds each number in 16 bits, so 65536 is the first value that does not
  // fit. The small icon is a readable PNG, so only its size can be what is refused.
  const Broken cases[] = {
      {"icon not 256x256", [](json& c) { c["packaging"]["windowIcon"] = "icons/32x32.png"; },
       "app.conf.json", "packaging.windowIcon must be 256x256 pixels for the Windows icon resource, not 32x32"},
      {"no window icon", [](json& c) { c["packaging"].erase("windowIcon"); }, "app.conf.json",
       "packaging.windowIcon must name the icon of the Windows image"},
      {"version number too large", [](json& c) { c["version"] = "1.65536.0"; }, "app.conf.json",
       "version \"1.65536.0\" has a number above 65535"},
      {"control character in the name", [](json& c) { c["productName"] = "Vin\ntrel"; },
       "app.conf.json", "productName holds a control character"},
  };
  for (const auto& c : cases) {
    expect_build_error(c, extra);
    for (const char* file : {"app.rc", "app.manifest", "app.ico"})
      EXPECT_FALSE(fs::exists(rc.parent_path() / file)) << c.what << ": " << file;
  }

  // A name that would end a string in the script stays one string.
  json config = config_;
  config["productName"] = "Vin\"trel\\";
  // The text field keeps the whole version, while the numeric field has room for four numbers
  // only: 2.3.4-rc.1 becomes 2,3,4,0.
  config["version"] = "2.3.4-rc.1";
  const auto exit = generate(config.dump(), extra);
  // Stops here on failure, as the script read below would not exist.
  ASSERT_EQ(exit.status, 0) << exit.err;
  std::ifstream in(rc);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The newline at the end of each pattern makes sure that nothing follows the value on its line.
  for (const char* line : {"VALUE \"ProductName\", \"Vin\"\"trel\\\\\"\n",
                           "VALUE \"FileVersion\", \"2.3.4-rc.1\"\n", "FILEVERSION 2,3,4,0\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line << "\nin\n" << script;
  EXPECT_TRUE(fs::exists(rc.parent_path() / "app.manifest"));
  EXPECT_TRUE(fs::exists(rc.parent_path() / "app.ico"));
}

// --- The desktop's files: entry, metainfo and hicolor icons ---

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives no bytes and no error, so a comparison with expected contents
// is what shows that it is missing. The extra parentheses keep the line from being read as a
// function declaration.
Bytes read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_text(const fs::path& file) {
  const auto bytes = read_file(file);
  return std::string(bytes.begin(), bytes.end());
}

// A PNG of one colour; `shade` tells images of the same size apart.
Bytes png_of(std::uint32_t width, std::uint32_t height, std::uint8_t shade) {
  // libpng's simplified interface wants the structure zeroed and its version set before any call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  // Every byte is the shade, the opacity included. The width is widened first so that the product
  // is computed in size_t.
  const Bytes pixels(size_t{width} * height * 4, shade);
  png_alloc_size_t size = 0;
  // With no buffer given, the call only works out how many bytes the image needs.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  // The second call sets the size to what it wrote, so any surplus is cut off.
  out.resize(size);
  return out;
}

// The claimed size is kept apart from the image so that a test can make the two disagree.
struct IcoEntry {
  std::uint8_t width, height;  // as the directory claims them; 0 stands for 256
  Bytes image;
};

// Lays out an .ico file: a header of 6 bytes, a directory of 16 bytes per entry, then the images
// back to back in the same order. Nothing is checked, so it can build broken files as well.
Bytes ico_of(const std::vector<IcoEntry>& entries) {
  Bytes out;
  // Appends the value with its lowest byte first, as the format stores numbers: put(1, 2) adds the
  // bytes 1 and 0.
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  // The header: a reserved zero, type 1 for icons, and the number of entries.
  put(0, 2);
  put(1, 2);
  put(static_cast<std::uint32_t>(entries.size()), 2);
  // Where the first image starts, counted from the file's beginning. With four entries that is 6 +
  // 64 = 70.
  auto offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const auto& e : entries) {
    out.push_back(e.width);
    out.push_back(e.height);
    put(0, 2);   // no palette, reserved
    put(1, 2);   // planes
    put(32, 2);  // bits per pixel
    put(static_cast<std::uint32_t>(e.image.size()), 4);
    put(offset, 4);
    // The next image follows directly, so each entry's offset is the sum of all sizes before it.
    offset += static_cast<std::uint32_t>(e.image.size());
  }
  for (const auto& e : entries) out.insert(out.end(), e.image.begin(), e.image.end());
  return out;
}

// What an old-style icon entry starts with: a bitmap header, not a PNG signature.
Bytes bitmap_entry() {
  // A header of 40 bytes and 48 by 96 pixels of 4 bytes, 18472 in all. The height is doubled
  // because an icon's bitmap counts its mask as well.
  Bytes out(40 + 48 * 96 * 4, 0);
  // The header begins with its own length as a little-endian number; the three bytes after this
  // one are zero already.
  out[0] = 40;
  return out;
}

// Adds the desktop templates to the base fixture, with helpers that read back the tree contextgen
// writes.
class DesktopFiles : public Contextgen {
protected:
  void SetUp() override {
    // Must come first: it empties the test's directory and makes it anew, and would delete
    // templates copied earlier.
    Contextgen::SetUp();
    // A copy, because some tests overwrite the templates.
    fs::copy(source_dir / "host/packaging", dir_ / "templates");
  }
  std::vector<std::string> desktop_options() const {
    return {"--desktop-files", out().string(), "--desktop-templates", (dir_ / "templates").string()};
  }
  // Not created by the fixture, so that after a failed run its mere existence shows that something
  // was written.
  fs::path out() const { return dir_ / "out"; }
  fs::path share() const { return out() / "share"; }
  void write_bytes(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Every icon written, by size, read from the hicolor tree.
  std::map<std::uint32_t, Bytes> icons(const std::string& id) const {
    std::map<std::uint32_t, Bytes> found;
    // Throws when there is no icon tree, which fails the test.
    for (const auto& dir : fs::directory_iterator(share() / "icons/hicolor")) {
      const auto name = dir.path().filename().string();
      // Reads the digits up to the "x", so "32x32" gives 32. The next check compares the whole
      // name, as "32x16" would give 32 too.
      const auto size = static_cast<std::uint32_t>(std::stoul(name));
      EXPECT_EQ(name, std::to_string(size) + "x" + std::to_string(size));
      // A size folder without the icon shows up as an empty entry, which matches no expected
      // image.
      found[size] = read_file(dir.path() / "apps" / (id + ".png"));
    }
    return found;
  }
};

struct KeyFileFree {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

// The desktop entry as the desktop reads it.
std::unique_ptr<GKeyFile, KeyFileFree> parse_desktop_entry(const std::string& text) {
  std::unique_ptr<GKeyFile, KeyFileFree> file(g_key_file_new());
  GError* error = nullptr;
  // A parse error is recorded but does not end the test. The caller still gets a key file, not
  // null, and may go on looking up values.
  if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, &error)) {
    ADD_FAILURE() << "the desktop entry does not parse: " << error->message << "\n" << text;
    g_error_free(error);
  }
  return file;
}

std::string desktop_value(GKeyFile* file, const char* key) {
  // GLib undoes the entry's escapes here, so the result can be compared with the record's plain
  // value. A missing key gives null, turned into a text that an empty value cannot be mistaken
  // for.
  gchar* value = g_key_file_get_string(file, "Desktop Entry", key, nullptr);
  std::string out = value ? value : "<missing>";
  g_free(value);
  return out;
}

// The product's own record and templates: every value comes from the record, and every PNG
// size among its icons becomes one theme icon, the first the record names of each size.
TEST_F(DesktopFiles, TheRecordsEntryMetainfoAndIcons) {
  const fs::path record = source_dir / "host/app.conf.json";
  // Expected values are taken from the record itself, so the test keeps holding when the product's
  // name or version changes.
  const auto config = json::parse(read_text(record));
  const std::string id = config["identifier"];
  const std::string binary = config["package"]["name"];
  const std::string version = config["version"];
  const fs::path depfile = dir_ / "context.d";
  const auto exit = generate_from(record, {"--desktop-files", out().string(), "--desktop-templates",
                                           (source_dir / "host/packaging").string(), "--depfile",
                                           depfile.string()});
  ASSERT_EQ(exit.status, 0) << exit.err;

  // The newlines around the desktop entry's lines pin a whole line: a longer value or a key that
  // merely ends the same does not match. The release line stops before the closing bracket,
  // leaving room for further attributes.
  const struct {
    fs::path file;
    std::string line;
  } expected[] = {
      {"applications/" + id + ".desktop", "\nExec=" + binary + "\n"},
      {"applications/" + id + ".desktop", "\nIcon=" + id + "\n"},
      {"applications/" + id + ".desktop", "\nStartupWMClass=" + id + "\n"},
      {"applications/" + id + ".desktop",
       "\nName=" + config["productName"].get<std::string>() + "\n"},
      {"applications/" + id + ".desktop",
       "\nComment=" + config["package"]["description"].get<std::string>() + "\n"},
      {"metainfo/" + id + ".metainfo.xml", "<id>" + id + "</id>"},
      {"metainfo/" + id + ".metainfo.xml",
       "<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"},
      {"metainfo/" + id + ".metainfo.xml", "<release version=\"" + version + "\""},
      {"metainfo/" + id + ".metainfo.xml", "<binary>" + binary + "</binary>"},
  };
  for (const auto& e : expected) {
    const auto text = read_text(share() / e.file);
    EXPECT_NE(text.find(e.line), std::string::npos) << e.file << " lacks " << e.line << "\n" << text;
    // Looks for any at sign, so the product's own values and templates may not contain one outside
    // a placeholder.
    EXPECT_EQ(text.find('@'), std::string::npos) << e.file << " keeps a placeholder:\n" << text;
  }

  // 32 and 256 come from the PNG files named first; the .ico adds its other sizes, every entry
  // of it holding a PNG; the .icns is not read.
  const Bytes ico = read_file(source_dir / "host/icons/icon.ico");
  const auto found = icons(id);
  std::vector<std::uint32_t> sizes;
  // The map is ordered by size, so the list comes out ascending however the folders were read.
  for (const auto& [size, png] : found) sizes.push_back(size);
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{16, 24, 32, 48, 64, 256}));
  for (const auto& [size, png] : found) {
    SCOPED_TRACE(size);
    // These two sizes must equal the PNG files byte for byte. The others must occur as one
    // unbroken run of bytes within the .ico, which means the image was copied and not encoded
    // again.
    if (size == 32) EXPECT_EQ(png, read_file(source_dir / "host/icons/32x32.png"));
    else if (size == 256) EXPECT_EQ(png, read_file(source_dir / "host/icons/icon.png"));
    else EXPECT_NE(std::search(ico.begin(), ico.end(), png.begin(), png.end()), ico.end())
        << "not an entry of icon.ico";
  }

  // The build runs contextgen again when a file listed here changes, so templates and icons must
  // be listed as well as the record. Only the end of each path is compared, as the source folder
  // differs between machines.
  const auto deps = read_text(depfile);
  for (const char* input : {"host/packaging/desktop-entry.in", "host/packaging/metainfo.xml.in",
                            "host/icons/32x32.png", "host/icons/icon.ico"})
    EXPECT_NE(deps.find(input), std::string::npos) << input << " missing from\n" << deps;
}

// Icons from a PNG and an .ico: the first of each size wins, bitmap entries are skipped, the
// directory's 0 is 256, the bytes are written as they are, and nothing of an earlier run stays.
TEST_F(DesktopFiles, IconsPerSizeFromPngAndIcoReplaceAnEarlierTree) {
  // The two images of 32 pixels differ in shade, so their bytes tell which one was kept.
  const Bytes first32 = png_of(32, 32, 1), later32 = png_of(32, 32, 2), png16 = png_of(16, 16, 3),
              png256 = png_of(256, 256, 4);
  write_bytes("icons/a.png", first32);
  // One entry for each rule: a new size, a size already taken by a.png, a bitmap to skip, and a
  // directory size of 0.
  write_bytes("icons/set.ico", ico_of({{16, 16, png16}, {32, 32, later32}, {48, 48, bitmap_entry()},
                                       {0, 0, png256}}));
  // The stale icon has a size this run does not produce, since its 48-pixel entry is a bitmap.
  // Only clearing the old tree can make it go away.
  fs::create_directories(share() / "icons/hicolor/48x48/apps");
  std::ofstream(share() / "icons/hicolor/48x48/apps/io.vintrel.png") << "stale";
  // Lies outside the icons, to show that the whole share folder is replaced and not just its icon
  // tree.
  std::ofstream(share() / "stale.txt") << "stale";

  json config = config_;
  // The .icns file does not exist; opening it would fail the run.
  config["packaging"]["icons"] = {"icons/a.png", "icons/set.ico", "icons/never-read.icns"};
  const auto exit = generate(config.dump(), desktop_options());
  ASSERT_EQ(exit.status, 0) << exit.err;
  EXPECT_EQ(icons("io.vintrel"),
            (std::map<std::uint32_t, Bytes>{{16, png16}, {32, first32}, {256, png256}}));
  EXPECT_FALSE(fs::exists(share() / "stale.txt"));
  EXPECT_TRUE(fs::exists(share() / "applications/io.vintrel.desktop"));
}

// A value that XML or the desktop entry would read otherwise arrives intact in both, and a
// value that looks like a placeholder is not expanded again.
TEST_F(DesktopFiles, ValuesAreEscapedForTheFileTheyGoInto) {
  json config = config_;
  // Holds all five characters that XML gives a meaning of their own.
  const std::string name = "Vin & <trel> \"q\" 'a'";
  // Begins and ends with a space and holds a backslash, line feed, tab and carriage return. The
  // text between the at signs is the name of a real placeholder, so expanding the result a second
  // time would put the identifier there.
  const std::string description = " mail@identifier@ back\\slash\nline\ttab\r ";
  config["productName"] = name;
  config["package"]["description"] = description;
  const auto exit = generate(config.dump(), desktop_options());
  ASSERT_EQ(exit.status, 0) << exit.err;

  const auto metainfo = read_text(share() / "metainfo/io.vintrel.metainfo.xml");
  EXPECT_NE(metainfo.find("<name>Vin &amp; &lt;trel&gt; &quot;q&quot; &apos;a&apos;</name>"),
            std::string::npos) << metainfo;
  // Line feed, tab and carriage return become character references, since an XML reader would turn
  // a bare carriage return into a line feed. The backslash means nothing in XML and stays single.
  EXPECT_NE(metainfo.find("<summary> mail@identifier@ back\\slash&#10;line&#9;tab&#13; </summary>"),
            std::string::npos) << metainfo;

  // Read back through GLib instead of compared as text, so any valid way of escaping passes. The
  // leading space needs one, because the reader drops white space before a value.
  const auto entry = parse_desktop_entry(read_text(share() / "applications/io.vintrel.desktop"));
  EXPECT_EQ(desktop_value(entry.get(), "Name"), name);
  EXPECT_EQ(desktop_value(entry.get(), "Comment"), description);
  EXPECT_EQ(desktop_value(entry.get(), "Exec"), "orvanta");
}

// Each is a build error naming the file and the problem; neither the source nor any of the
// desktop's files is written.
TEST_F(DesktopFiles, BrokenTemplatesNamesAndIconsAreBuildErrors) {
  write_bytes("icons/wide.png", png_of(32, 16, 1));
  // The directory says 48x48 while the PNG inside is 16x16.
  write_bytes("icons/claims48.ico", ico_of({{48, 48, png_of(16, 16, 1)}}));
  write_bytes("icons/wide.ico", ico_of({{32, 32, png_of(32, 16, 1)}}));
  Bytes cut = ico_of({{16, 16, png_of(16, 16, 1)}});
  // Only the end of the image is lost. The directory is whole and still gives the full length, so
  // the entry reaches 10 bytes past the end of the file.
  cut.resize(cut.size() - 10);
  write_bytes("icons/cut.ico", cut);
  // Whole headers, so the size is known, and a damaged image: only decoding finds it.
  Bytes damaged = png_of(16, 16, 1);
  const auto idat = std::search(damaged.begin(), damaged.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  ASSERT_NE(idat, damaged.end());
  // The position found is that of the chunk's four type letters, so index 6 is the third byte of
  // its data. Inverting it changes no length and no header field, but the chunk's checksum no
  // longer fits.
  idat[6] ^= 0xFF;
  write_bytes("icons/damaged.ico", ico_of({{16, 16, damaged}}));
  write_bytes("icons/bitmaps.ico", ico_of({{48, 48, bitmap_entry()}}));
  // Captures the names by copy, as the change is stored in the table and run later. Within this
  // test it hides the fixture's method of the same name.
  const auto icons = [](std::vector<std::string> names) {
    return [names](json& c) { c["packaging"]["icons"] = names; };
  };
  const Broken cases[] = {
      {"unknown placeholder",
       [this](json&) { write("templates/desktop-entry.in", "[Desktop Entry]\nName=@productName@\n\nX-Colour=@colour@\n"); },
       "desktop-entry.in", "line 4: @colour@ is not a value of the record"},
      {"misspelt placeholder in the metainfo",
       [this](json&) { write("templates/metainfo.xml.in", "<id>@Identifier@</id>"); },
       "metainfo.xml.in", "@Identifier@ is not a value of the record"},
      {"executable name with a space", [](json& c) { c["package"]["name"] = "orv anta"; },
       "app.conf.json", "package.name \"orv anta\" cannot be the desktop entry's Exec"},
      {"executable name with a path", [](json& c) { c["mainBinaryName"] = "../bin/orvanta"; },
       "app.conf.json", "mainBinaryName \"../bin/orvanta\" cannot be the desktop entry's Exec"},
      {"identifier of one element", [](json& c) { c["identifier"] = "vintrel"; }, "app.conf.json",
       "identifier \"vintrel\" cannot name the desktop files: it needs two or more elements"},
      {"identifier with a path", [](json& c) { c["identifier"] = "io.vintrel/x"; }, "app.conf.json",
       "it may hold only letters, digits"},
      {"identifier with an empty element", [](json& c) { c["identifier"] = "io..vintrel"; },
       "app.conf.json", "it has an empty element"},
      {"identifier element starting with a digit", [](json& c) { c["identifier"] = "io.3d"; },
       "app.conf.json", "an element starts with a digit"},
      {"control character in the description",
       [](json& c) { c["package"]["description"] = std::string("a\x01z"); }, "app.conf.json",
       "package.description holds a control character"},
      {"PNG not square", icons({"icons/wide.png"}), "wide.png",
       "a desktop icon must be square, not 32x16"},
      {"ICO entry's PNG not the size of its directory entry", icons({"icons/claims48.ico"}),
       "claims48.ico", "entry 0 (48x48): holds a 16x16 PNG"},
      {"ICO entry's PNG not square", icons({"icons/wide.ico"}), "wide.ico",
       "entry 0 (32x32): a desktop icon must be square, not 32x16"},
      {"ICO entry outside the file", icons({"icons/cut.ico"}), "cut.ico",
       "entry 0 (16x16): lies outside the file"},
      {"ICO entry a damaged PNG", icons({"icons/damaged.ico"}), "damaged.ico",
       "entry 0 (16x16): cannot decode PNG"},
      {"only bitmap entries and .icns", icons({"icons/bitmaps.ico", "icons/x.icns"}),
       "app.conf.json", "packaging.icons holds no PNG image for the desktop's icon"},
      {"icon of another kind", icons({"icons/icon.png", "icons/icon.svg"}), "app.conf.json",
       "packaging.icons names \"icons/icon.svg\", which is neither"},
  };
  for (const auto& c : cases) {
    // The case before may have overwritten a template. The folder is removed first because a plain
    // copy fails on files that are already there.
    fs::remove_all(dir_ / "templates");
    fs::copy(source_dir / "host/packaging", dir_ / "templates");
    expect_build_error(c, desktop_options());
    EXPECT_FALSE(fs::exists(out())) << c.what;
  }
}

// The Windows installer's sources come from the same record: what Windows Installer cannot hold
// fails the build and writes nothing. The upgrade code follows the identifier alone; a version
// given on the command line gets its own product code under the same upgrade code.
TEST_F(Contextgen, InstallerFilesFromTheRecordOrABuildError) {
  // Not created by the test, so a broken case can check the whole folder at once.
  const fs::path out = dir_ / "installer";
  const std::vector<std::string> extra = {"--installer-files", out.string()};
  // Windows Installer takes a version of plain numbers with a major part of at most 255, so
  // 256.0.0 is the first one over. It reads square brackets in text as a reference to a property,
  // which a product name must not become.
  const Broken cases[] = {
      {"pre-release version", [](json& c) { c["version"] = "1.2.3-rc.1"; }, "app.conf.json",
       "version \"1.2.3-rc.1\" is not a Windows Installer product version"},
      {"major version above 255", [](json& c) { c["version"] = "256.0.0"; }, "app.conf.json",
       "version \"256.0.0\" is not a Windows Installer product version"},
      {"a bracket in the name", [](json& c) { c["productName"] = "Vin[trel]"; }, "app.conf.json",
       "productName \"Vin[trel]\" cannot name a Windows folder and shortcut"},
      {"a path in the binary's name", [](json& c) { c["mainBinaryName"] = "bin/orvanta"; },
       "app.conf.json", "mainBinaryName \"bin/orvanta\" cannot name a Windows folder"},
      {"no window icon", [](json& c) { c["packaging"].erase("windowIcon"); }, "app.conf.json",
       "packaging.windowIcon must name the icon of the Windows installer"},
  };
  for (const auto& c : cases) {
    expect_build_error(c, extra);
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }

  // Returns the first attribute of that name as raw text, with XML escapes left in. The leading
  // space keeps "Name" from matching the end of a longer attribute name.
  const auto attribute = [](const std::string& wxs, const std::string& name) {
    const auto at = wxs.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string("(none)");
    // Skips the space, the equals sign and the opening quote: for Id found at 0, the value starts
    // at 0 + 2 + 3 = 5.
    const auto start = at + name.size() + 3;
    return wxs.substr(start, wxs.find('"', start) - start);
  };
  json config = config_;
  config["productName"] = "Vin & Co";
  std::map<std::string, std::string> products;
  std::set<std::string> upgrades;
  // The empty string stands for a run without the version option, which takes 0.1.0 from the
  // record. The second run gives that same version on the command line.
  for (const char* version : {"", "0.1.0", "0.2.0"}) {
    SCOPED_TRACE(version);
    auto args = extra;
    if (*version) args.insert(args.end(), {"--version", version});
    const auto exit = generate(config.dump(), args);
    ASSERT_EQ(exit.status, 0) << exit.err;
    const auto wxs = read_text(out / "installer.wxs");
    EXPECT_EQ(attribute(wxs, "Name"), "Vin &amp; Co");
    // Made from the product's name, and not from the package's authors, which say "you".
    EXPECT_EQ(attribute(wxs, "Manufacturer"), "The Vin &amp; Co developers");
    // Keyed by version, so the first two runs share one entry and three runs leave two.
    products[attribute(wxs, "Version")] = attribute(wxs, "Id");
    upgrades.insert(attribute(wxs, "UpgradeCode"));
    // The identifier must be the last column of its row: a tab stands before it and the line's end
    // directly after.
    EXPECT_NE(read_text(out / "MsiShortcutProperty.idt").find("\tio.vintrel\r\n"), std::string::npos);
    const auto icon = read_file(out / "icon.ico");
    // Must hold before the next line takes an iterator four bytes in.
    ASSERT_GE(icon.size(), 4u);
    EXPECT_EQ(Bytes(icon.begin(), icon.begin() + 4), (Bytes{0, 0, 1, 0}));  // an icon file
  }
  EXPECT_EQ(products.size(), 2u);  // the record's version and 0.2.0
  // Windows Installer treats two packages as versions of one product when their upgrade codes
  // agree and their product codes differ, which is what lets the newer replace the older.
  EXPECT_NE(products["0.1.0"], products["0.2.0"]);
  EXPECT_EQ(upgrades.size(), 1u);
}


}  // namespace
