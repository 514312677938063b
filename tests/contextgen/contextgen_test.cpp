// contextgen over broken inputs: each is a build error that names the file and the problem, and
// no source is written, so no half-built executable can follow.
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path source_dir = VINTREL_SOURCE_DIR;

struct Broken {
  const char* what;
  std::function<void(json&)> change;
  std::string file;     // the file the message must name
  std::string problem;  // and what it must say about it
};

class Contextgen : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("contextgen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "front");
    fs::create_directories(dir_ / "icons");
    write("front/index.html", "<!doctype html><p>hi</p>\r\n");
    fs::copy_file(source_dir / "host/icons/icon.png", dir_ / "icons/icon.png");
    fs::copy_file(source_dir / "host/icons/32x32.png", dir_ / "icons/32x32.png");
    if (fs::exists(source_dir / "host/capabilities"))
      fs::copy(source_dir / "host/capabilities", dir_ / "capabilities", fs::copy_options::recursive);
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
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  test_support::Exit generate(const std::string& config_text, std::vector<std::string> extra = {}) {
    write("app.conf.json", config_text);
    std::vector<std::string> args = {"--config", (dir_ / "app.conf.json").string(),
                                     "--permissions", (source_dir / "shell/permissions").string(),
                                     "--namespace", "fixture", "--output", output().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return test_support::run_program(test_support::bin_dir() / "contextgen", args);
  }
  fs::path output() const { return dir_ / "context.cpp"; }

  // The fixture's document with one change: contextgen must fail, name the file and the problem,
  // and write nothing.
  void expect_build_error(const Broken& c, const std::vector<std::string>& extra = {}) {
    SCOPED_TRACE(c.what);
    json config = config_;
    c.change(config);
    fs::remove(output());
    const auto exit = generate(config.dump(), extra);
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.err.rfind("contextgen: ", 0), 0u) << exit.err;
    EXPECT_NE(exit.err.find(c.file), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find(c.problem), std::string::npos) << exit.err;
    EXPECT_FALSE(fs::exists(output())) << "a broken input must leave no generated source";
  }

  fs::path dir_;
  json config_;
};

TEST_F(Contextgen, GoodDocumentGeneratesOneSource) {
  const auto exit = generate(config_.dump());
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_TRUE(fs::exists(output()));
}

TEST_F(Contextgen, BrokenInputsAreBuildErrorsNamingFileAndProblem) {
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
      {"front end missing", [](json& c) { c["build"]["frontendSource"] = "nowhere"; }, "nowhere", ""},
  };
  for (const auto& c : cases) expect_build_error(c);
}

TEST_F(Contextgen, NotJsonAndBadSiteAddressAreBuildErrors) {
  auto exit = generate("{ \"identifier\": ");
  EXPECT_EQ(exit.status, 1);
  EXPECT_NE(exit.err.find("app.conf.json: not valid JSON"), std::string::npos) << exit.err;
  EXPECT_FALSE(fs::exists(output()));

  for (const char* site : {"file:///etc/passwd", "not a url", "javascript:alert(1)"}) {
    exit = generate(config_.dump(), {"--window-url", std::string("main=") + site});
    EXPECT_EQ(exit.status, 1) << site;
    EXPECT_NE(exit.err.find("is not an http or https URL"), std::string::npos) << exit.err;
    EXPECT_FALSE(fs::exists(output()));
  }
  exit = generate(config_.dump(), {"--window-url", "other=https://x.example/"});
  EXPECT_EQ(exit.status, 1);
  EXPECT_NE(exit.err.find("names no window labelled \"other\""), std::string::npos) << exit.err;
}

// Settings of the record that this shell does not carry out: turning one on must fail the build
// naming it, never build a product that quietly lacks it. Left at their defaults they build.
TEST_F(Contextgen, SettingsTheShellDoesNotCarryOutAreBuildErrorsWhenOn) {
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
  config["app"]["security"] = json::parse(R"({
    "devCsp": "", "freezePrototype": false, "pattern": "plain", "capabilities": [], "headers": {},
    "localFileProtocol": { "enabled": false, "allowedPaths": [] } })");
  const auto exit = generate(config.dump());
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_TRUE(fs::exists(output()));
}

// The Windows image's resources come from the same record and icon as the context; what the
// version resource cannot hold fails the build, and nothing is written.
TEST_F(Contextgen, WindowsResourcesFromTheRecordOrABuildError) {
  const fs::path rc = dir_ / "out" / "app.rc";
  fs::create_directories(rc.parent_path());
  const std::vector<std::string> extra = {"--windows-resources", rc.string()};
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
  config["version"] = "2.3.4-rc.1";
  const auto exit = generate(config.dump(), extra);
  ASSERT_EQ(exit.status, 0) << exit.err;
  std::ifstream in(rc);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* line : {"VALUE \"ProductName\", \"Vin\"\"trel\\\\\"\n",
                           "VALUE \"FileVersion\", \"2.3.4-rc.1\"\n", "FILEVERSION 2,3,4,0\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line << "\nin\n" << script;
  EXPECT_TRUE(fs::exists(rc.parent_path() / "app.manifest"));
  EXPECT_TRUE(fs::exists(rc.parent_path() / "app.ico"));
}

}  // namespace
