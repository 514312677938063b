#pragma once

#include "build_error.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace contextgen {

// Walks one object of an input document (the configuration record, a permission document, a
// capability). Every problem is a BuildError naming the file and the field; a field nobody asked
// about is one too, so a misspelt name is not lost. A null value counts as absent: the record
// writes its unset settings as null.
class DocReader {
public:
  DocReader(const nlohmann::json& object, std::string path, std::filesystem::path file)
      : object_(object), path_(std::move(path)), file_(std::move(file)) {
    if (!object.is_object()) error(path_.empty() ? "the document" : path_, "must be an object");
  }

  void finish() const {
    for (const auto& [key, value] : object_.items())
      if (!seen_.contains(key)) error(at(key), "is not a known field");
  }

  [[noreturn]] void error(const std::string& where, const std::string& problem) const {
    throw BuildError(file_, where + " " + problem);
  }
  std::string at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
  const std::filesystem::path& file() const { return file_; }

  // The field's value; nullptr when it is absent or null.
  const nlohmann::json* find(const std::string& key) {
    seen_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }
  const nlohmann::json& required(const std::string& key) {
    const auto* value = find(key);
    if (!value) error(at(key), "is missing");
    return *value;
  }
  // The object under key, read by its own reader; an empty object when absent.
  DocReader object(const std::string& key) {
    static const nlohmann::json empty = nlohmann::json::object();
    const auto* value = find(key);
    return DocReader(value ? *value : empty, at(key), file_);
  }

  std::optional<std::string> text(const std::string& key) {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) error(at(key), "must be a string");
    return value->get<std::string>();
  }
  std::string required_text(const std::string& key) {
    required(key);
    return *text(key);
  }
  std::optional<bool> flag(const std::string& key) {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) error(at(key), "must be true or false");
    return value->get<bool>();
  }
  std::optional<double> number(const std::string& key) {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_number()) error(at(key), "must be a number");
    return value->get<double>();
  }
  std::optional<std::vector<std::string>> texts(const std::string& key) {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_array()) error(at(key), "must be a list of strings");
    std::vector<std::string> out;
    for (const auto& item : *value) {
      if (!item.is_string()) error(at(key), "must be a list of strings");
      out.push_back(item.get<std::string>());
    }
    return out;
  }
  std::vector<std::string> required_texts(const std::string& key) {
    required(key);
    return *texts(key);
  }
  // A list of values of any kind (scope entries).
  std::optional<std::vector<nlohmann::json>> values(const std::string& key) {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (!value->is_array()) error(at(key), "must be a list");
    return std::vector<nlohmann::json>(value->begin(), value->end());
  }
  // The list under key, each item to be read as an object; empty when absent.
  std::vector<const nlohmann::json*> objects(const std::string& key) {
    const auto* value = find(key);
    if (!value) return {};
    if (!value->is_array()) error(at(key), "must be a list of objects");
    std::vector<const nlohmann::json*> out;
    for (const auto& item : *value) out.push_back(&item);
    return out;
  }

private:
  const nlohmann::json& object_;
  std::string path_;
  std::filesystem::path file_;
  std::set<std::string> seen_;
};

// Sets target only when the document gives the setting; otherwise the member's default stays.
template <class T>
void assign(std::optional<T> value, T& target) {
  if (value) target = std::move(*value);
}

}  // namespace contextgen
