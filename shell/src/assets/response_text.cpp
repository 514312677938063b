/*
 * Gives a status its phrase and writes an answer's headers as one text, cleaning each line before
 * the separators go in.
 */
#include "assets/asset_server.hpp"

#include <algorithm>

namespace casement {
namespace {

std::string header_line(std::string_view name, std::string_view value) {
  std::string line = std::string(name) + ": " + std::string(value);
  // Runs over the whole line, so the name is covered too; a CR LF pair becomes two spaces.
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return line;
}

}  // namespace

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "";
  }
}

std::string header_lines(const AssetResponse& answer) {
  std::string text = header_line("Content-Type", answer.content_type);
  // The separator precedes each further header, so the text ends without a line break.
  for (const auto& [name, value] : answer.headers) text += "\r\n" + header_line(name, value);
  return text;
}

}  // namespace casement
