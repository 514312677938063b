// contextgen over broken permission documents and capabilities: each is a build error naming the
// file and the problem, and no source is written.
#include "child_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path source_dir = VINTREL_SOURCE_DIR;

// The temporary stream lives until the parse returns. Text that is not JSON makes json::parse
// throw, so this suits the intact copies and not the files a test has cut short.
json read(const fs::path& file) { return json::parse(std::ifstream(file)); }

// Gives a test its own folder holding a small app configuration, a front end and copies of the
// policy documents. A test calls reset() before generate(), since SetUp leaves the permissions and
// capabilities folders and the output uncreated.
class PolicyDocuments : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running at the same time in
    // separate processes do not share a folder.
    dir_ = fs::temp_directory_path() /
           ("policy-docs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name; remove_all on a path that
    // does not exist is not an error.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "front");
    std::ofstream(dir_ / "front/index.html") << "<p>hi</p>\n";
    // frontendSource names the "front" folder created above. The stream is a temporary, so the
    // file is flushed and closed at the end of the statement, before contextgen is started.
    std::ofstream(dir_ / "app.conf.json") << R"({
      "productName": "Vintrel", "version": "0.1.0", "identifier": "io.vintrel",
      "app": { "windows": [ { "label": "main", "url": "https://community.example.org/" } ] },
      "build": { "frontendSource": "front" },
      "package": { "name": "orvanta", "authors": "you", "description": "Vintrel app" }
    })";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Fresh copies of the real documents, to be broken one at a time.
  void reset() {
    // Both folders go before the copy: fs::copy without an overwrite option reports an existing
    // file as an error, and a change from the previous case must not survive into the next.
    fs::remove_all(dir_ / "permissions");
    fs::remove_all(dir_ / "capabilities");
    fs::copy(source_dir / "shell/permissions", dir_ / "permissions", fs::copy_options::recursive);
    fs::copy(source_dir / "host/capabilities", dir_ / "capabilities", fs::copy_options::recursive);
    // A source left by an earlier run would make the checks on output() say nothing about the run
    // that follows.
    fs::remove(output());
  }

  // Runs the real contextgen as a child process on the temporary copies, so the tests judge what a
  // build would see: the exit status, the error text and whether the output file exists.
  test_support::Exit generate() {
    return test_support::run_program(
        test_support::bin_dir() / "contextgen",
        {"--config", (dir_ / "app.conf.json").string(), "--permissions",
         (dir_ / "permissions").string(), "--capabilities", (dir_ / "capabilities").string(),
         "--namespace", "fixture", "--output", output().string()});
  }
  fs::path output() const { return dir_ / "context.cpp"; }
  fs::path dir_;
};

struct Broken {
  const char* what;
  std::string file;  // relative to the temporary folder; written with the change applied
  // Edits the parsed document in place, so what is written back is still valid JSON and the
  // failure comes from its content. Text that does not parse has its own test below.
  std::function<void(json&)> change;
  std::string problem;  // what the message must say after the file's name
};

// The control for the tests below: untouched copies generate, so a failure there comes from the
// change made and not from the documents or the command line.
TEST_F(PolicyDocuments, TheRealDocumentsGenerate) {
  reset();
  const auto exit = generate();
  EXPECT_EQ(exit.status, 0) << exit.err;
  EXPECT_TRUE(fs::exists(output()));
}

TEST_F(PolicyDocuments, BrokenDocumentsAreBuildErrorsNamingFileAndProblem) {
  const std::string capability = "capabilities/default.json";
  // A case breaks one thing. The misspelt field, for example, is added as "window" while "windows"
  // stays, so the unknown name is the fault and not a missing list. In the last case tray.json
  // takes the key of menu.json: the message must open with tray.json, the file changed, and name
  // menu.json as the earlier holder.
  const Broken cases[] = {
      {"capability names an unknown permission", capability,
       [](json& c) { c["permissions"].push_back("core:window:allow-fly"); },
       "unknown permission \"core:window:allow-fly\""},
      {"capability names an unknown entry", capability,
       [](json& c) { c["permissions"].push_back("shell:default"); },
       "unknown permission \"shell:default\": no catalogue entry \"shell\""},
      {"capability names the default of an unknown entry", capability,
       [](json& c) { c["permissions"].push_back("core:nothing:default"); },
       "unknown permission \"core:nothing:default\""},
      {"capability names an unqualified permission", capability,
       [](json& c) { c["permissions"].push_back("default"); },
       "permission \"default\" must be \"<entry>:<name>\""},
      {"capability without permissions", capability, [](json& c) { c.erase("permissions"); },
       "permissions is missing"},
      {"capability without identifier", capability, [](json& c) { c.erase("identifier"); },
       "identifier is missing"},
      {"capability without windows", capability, [](json& c) { c.erase("windows"); },
       "windows is missing"},
      {"capability with a misspelt field", capability, [](json& c) { c["window"] = c["windows"]; },
       "window is not a known field"},
      {"capability with a bad window pattern", capability, [](json& c) { c["windows"] = {"main["}; },
       "window pattern \"main[\" is not a valid glob pattern"},
      {"capability covering no page", capability, [](json& c) { c["local"] = false; },
       "local is false and no remote URL is named"},
      {"permissions not a list", capability, [](json& c) { c["permissions"] = "core:default"; },
       "permissions must be a list of strings"},
      {"default set names an unknown permission", "permissions/window.json",
       [](json& d) { d["default"]["permissions"].push_back("allow-fly"); },
       "default names an unknown permission \"allow-fly\""},
      {"core set names an unknown set", "permissions/core.json",
       [](json& d) { d["default"]["permissions"].push_back("core:sound:default"); },
       "default names an unknown set \"core:sound:default\""},
      {"entry without key", "permissions/app.json", [](json& d) { d.erase("key"); }, "key is missing"},
      {"set without description", "permissions/app.json",
       [](json& d) { d["default"].erase("description"); }, "default.description is missing"},
      {"permission without identifier", "permissions/opener.json",
       [](json& d) { d["permissions"][0].erase("identifier"); },
       "permissions[0].identifier is missing"},
      {"scope not a list", "permissions/opener.json",
       [](json& d) { d["permissions"][0]["scope"]["allow"] = json{{"url", "x"}}; },
       "permissions[0].scope.allow must be a list"},
      {"command name with capitals", "permissions/app.json",
       [](json& d) { d["commands"].push_back("SetTitle"); },
       "commands holds \"SetTitle\", not a command name"},
      {"command twice", "permissions/app.json", [](json& d) { d["commands"].push_back("name"); },
       "repeats the permission \"allow-name\""},
      {"key used twice", "permissions/tray.json", [](json& d) { d["key"] = "core:menu"; },
       "key \"core:menu\" is already the key of menu.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    auto document = read(dir_ / c.file);
    c.change(document);
    // The temporary stream closes at the semicolon, so contextgen reads the complete changed
    // document.
    std::ofstream(dir_ / c.file, std::ios::trunc) << document.dump(2);
    const auto exit = generate();
    EXPECT_EQ(exit.status, 1);
    // The message carries the bare file name: for "capabilities/default.json" the text looked for
    // is "default.json: ".
    EXPECT_NE(exit.err.find(fs::path(c.file).filename().string() + ": "), std::string::npos) << exit.err;
    EXPECT_NE(exit.err.find(c.problem), std::string::npos) << exit.err;
    EXPECT_FALSE(fs::exists(output()));
  }
}

TEST_F(PolicyDocuments, DocumentsThatAreNotJsonAreBuildErrors) {
  // One file of each kind: a capability, a permission document and a scope schema, which sits a
  // folder deeper.
  for (const std::string file : {"capabilities/default.json", "permissions/event.json",
                                 "permissions/schemas/opener-scope.json"}) {
    SCOPED_TRACE(file);
    reset();
    // An object cut off after its first colon, so the parser meets the end of the text where a
    // value must stand.
    std::ofstream(dir_ / file, std::ios::trunc) << "{ \"key\": ";
    const auto exit = generate();
    EXPECT_EQ(exit.status, 1);
    EXPECT_NE(exit.err.find(fs::path(file).filename().string() + ": not valid JSON"), std::string::npos)
        << exit.err;
    EXPECT_FALSE(fs::exists(output()));
  }
  // The loop leaves its last file broken; fresh copies make the missing capability the one fault.
  // No file is left to name, so the message names the folder instead.
  reset();
  fs::remove(dir_ / "capabilities/default.json");
  const auto exit = generate();
  EXPECT_EQ(exit.status, 1);
  EXPECT_NE(exit.err.find("capabilities: holds no capability"), std::string::npos) << exit.err;
}

}  // namespace
