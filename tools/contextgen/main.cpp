// contextgen: turns the configuration document and everything it names into one C++ source
// whose single function builds the whole application context.
#include "build_error.hpp"
#include "bundle_emit.hpp"
#include "config_doc.hpp"
#include "config_emit.hpp"
#include "cpp_text.hpp"
#include "desktop_files.hpp"
#include "icon_emit.hpp"
#include "inputs.hpp"
#include "policy_emit.hpp"
#include "target_settings.hpp"
#include "windows_installer.hpp"
#include "windows_resources.hpp"
#include "write_file.hpp"

#include <casement/semver.hpp>
#include <casement/url.hpp>

#include <cstdio>
#include <fstream>
#include <optional>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace contextgen {
namespace {

struct Options {
  fs::path config;
  fs::path permissions;
  fs::path capabilities;  // default: capabilities/ beside the configuration document
  fs::path output;
  fs::path depfile;
  fs::path windows_resources;  // the .rc; its manifest and icon are written beside it
  fs::path desktop_files;      // receives share/: desktop entry, metainfo, hicolor icons
  fs::path desktop_templates;  // desktop-entry.in and metainfo.xml.in
  fs::path installer_files;    // receives the Windows installer's sources
  std::string version;         // when set, replaces the record's version
  std::string ns = "app";
  Target target = Target::gtk;
  std::vector<std::pair<std::string, std::string>> window_urls;
  std::vector<fs::path> plugin_scripts;
};

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "contextgen: " << problem << "\n"
            << "usage: contextgen --config FILE --permissions DIR --namespace NS --output FILE\n"
               "                  [--capabilities DIR] [--depfile FILE] [--window-url LABEL=URL]...\n"
               "                  [--plugin-script FILE]... [--windows-resources FILE.rc]\n"
               "                  [--desktop-files OUTDIR --desktop-templates DIR]\n"
               "                  [--installer-files OUTDIR] [--version VERSION]\n"
               "                  [--target linux|windows]\n";
  std::exit(2);
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) usage("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--config") o.config = value;
    else if (arg == "--permissions") o.permissions = value;
    else if (arg == "--capabilities") o.capabilities = value;
    else if (arg == "--output") o.output = value;
    else if (arg == "--depfile") o.depfile = value;
    else if (arg == "--namespace") o.ns = value;
    else if (arg == "--windows-resources") o.windows_resources = value;
    else if (arg == "--desktop-files") o.desktop_files = value;
    else if (arg == "--desktop-templates") o.desktop_templates = value;
    else if (arg == "--plugin-script") o.plugin_scripts.emplace_back(value);
    else if (arg == "--installer-files") o.installer_files = value;
    else if (arg == "--version") {
      if (!casement::parse_semver(value)) usage("--version takes a semantic version");
      o.version = value;
    }
    else if (arg == "--target") {
      const auto target = target_named(value);
      if (!target) usage("--target takes linux or windows");
      o.target = *target;
    }
    else if (arg == "--window-url") {
      const auto eq = value.find('=');
      if (eq == std::string::npos) usage("--window-url takes LABEL=URL");
      o.window_urls.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else usage("unknown option " + arg);
  }
  if (o.config.empty() || o.permissions.empty() || o.output.empty()) usage("missing option");
  if (o.desktop_files.empty() != o.desktop_templates.empty())
    usage("--desktop-files and --desktop-templates go together");
  return o;
}

// The builder's address for a window may be set when the product is built.
void override_window_urls(ConfigDocument& document, const Options& options) {
  for (const auto& override : options.window_urls) {
    const std::string& label = override.first;  // a plain name: lambdas capture it on every compiler
    const std::string& url = override.second;
    auto& windows = document.config.app.windows;
    auto it = std::find_if(windows.begin(), windows.end(),
                           [&](const auto& w) { return w.label == label; });
    if (it == windows.end())
      throw BuildError(options.config, "--window-url names no window labelled \"" + label + "\"");
    const auto parsed = casement::parse_url(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https"))
      throw BuildError(options.config, "--window-url for \"" + label +
                                           "\" is not an http or https URL: \"" + url + "\"");
    it->url = casement::WindowUrl{casement::WindowUrl::Kind::external, url};
  }
}

Section plugin_scripts_section(const std::vector<fs::path>& scripts, Inputs& inputs) {
  Section section{{"<string>", "<vector>"}, "", "std::vector<std::string>{"};
  for (const auto& script : scripts)
    section.expression += "std::string(" + cpp_string_view(inputs.read_text(script)) + "), ";
  section.expression += "}";
  return section;
}

std::string assemble(const Options& options, const std::vector<Section>& sections,
                     const std::string& context_expression) {
  std::set<std::string> includes = {"<casement/context.hpp>"};
  for (const auto& s : sections) includes.insert(s.includes.begin(), s.includes.end());
  std::string out = "// Generated by contextgen from " + options.config.filename().string() +
                    "; do not edit.\n";
  for (const auto& include : includes) out += "#include " + include + "\n";
  out += "\nnamespace {\n\n";
  for (const auto& s : sections) out += s.definitions + "\n";
  out += "}  // namespace\n\nnamespace " + options.ns + " {\n\n";
  out += "casement::AppContext generate_context() {\n  return " + context_expression + ";\n}\n\n";
  out += "}  // namespace " + options.ns + "\n";
  return out;
}

std::string depfile_path(const fs::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

void run(const Options& options) {
  Inputs inputs;
  auto document = parse_config(inputs.read_json(options.config), options.config);
  override_window_urls(document, options);
  // A build of another version from the same record (the installer's upgrade test makes one).
  if (!options.version.empty()) document.config.version = options.version;
  refuse_unsupported_on(options.target, document.config, options.config);
  const fs::path base = options.config.parent_path();

  std::vector<Section> sections;
  sections.push_back(config_section(document));
  sections.push_back(package_section(document));
  std::string icon = "std::nullopt";
  std::optional<PngFile> window_icon;
  if (document.window_icon) {
    window_icon = read_png(base / *document.window_icon, inputs);
    sections.push_back(icon_section(*window_icon));
    icon = sections.back().expression;
  }
  sections.push_back(plugin_scripts_section(options.plugin_scripts, inputs));
  const std::string scripts = sections.back().expression;
  const fs::path capabilities =
      options.capabilities.empty() ? base / "capabilities" : options.capabilities;
  sections.push_back(policy_section(capabilities, options.permissions, inputs));
  const std::string policy = sections.back().expression;
  const auto& source = document.config.build.frontend_source;
  if (!source || source->kind != casement::FrontendSource::Kind::directory)
    throw BuildError(options.config, "build.frontendSource must name the front-end directory");
  sections.push_back(bundle_section(base / source->value, inputs));
  const std::string bundle = sections.back().expression;

  const std::string context = "casement::AppContext{\n      build_config(),\n      build_package_info(),\n      " +
                              icon + ",\n      " + scripts + ",\n      " + policy + ",\n      " +
                              bundle + "}";
  // Everything is checked before anything is written.
  std::optional<WindowsResources> resources;
  const fs::path manifest = fs::path(options.windows_resources).replace_extension(".manifest");
  const fs::path ico = fs::path(options.windows_resources).replace_extension(".ico");
  if (!options.windows_resources.empty()) {
    if (!window_icon)
      throw BuildError(options.config, "packaging.windowIcon must name the icon of the Windows image");
    resources = windows_resources(document, window_icon->image, options.config,
                                  fs::absolute(manifest), fs::absolute(ico));
  }
  std::optional<InstallerFiles> installer;
  if (!options.installer_files.empty()) {
    if (!window_icon)
      throw BuildError(options.config, "packaging.windowIcon must name the icon of the Windows installer");
    installer = windows_installer(document, windows_icon(window_icon->image, options.config),
                                  options.config);
  }
  std::optional<DesktopFiles> desktop;
  if (!options.desktop_files.empty())
    desktop = desktop_files(document, options.config, options.desktop_templates, inputs);
  write_atomically(options.output, assemble(options, sections, context));
  if (resources) {
    write_atomically(manifest, resources->manifest);
    write_atomically(ico, std::string_view(reinterpret_cast<const char*>(resources->icon.data()),
                                           resources->icon.size()));
    write_atomically(options.windows_resources, resources->script);
  }
  if (desktop) write_desktop_files(options.desktop_files, *desktop);
  if (installer) write_installer_files(options.installer_files, *installer);
  if (!options.depfile.empty()) {
    std::string deps = depfile_path(options.output) + ":";
    for (const auto& file : inputs.files()) deps += " \\\n  " + depfile_path(fs::absolute(file));
    write_atomically(options.depfile, deps + "\n");
  }
}

}  // namespace
}  // namespace contextgen

int main(int argc, char** argv) {
  const auto options = contextgen::parse_options(argc, argv);
  try {
    contextgen::run(options);
  } catch (const std::exception& error) {
    std::cerr << "contextgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
