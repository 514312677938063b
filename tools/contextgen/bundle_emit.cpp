/*
 * Turns a directory of front-end files into C++ source text: constexpr byte arrays of Brotli
 * streams, an entry table, a slot table and script digests, tied together in one bundle object.
 * The directory is walked first, which fixes the file order; then each file is compressed,
 * decompressed again as a check and, if it is a script, hashed. The list of files built by the
 * walk carries the data through these steps, and the text is put together last because the slot
 * table needs the complete set of keys. Bad input or a failed check throws BuildError before any
 * text is returned.
 */
#include "bundle_emit.hpp"

#include "build_error.hpp"
#include "cpp_text.hpp"

#include <casement/assets.hpp>

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace contextgen {
namespace {

// 11 is the highest quality Brotli offers; the cost falls on the generator's run, not on the
// reader of the stream.
constexpr int brotli_quality = 11;
constexpr int brotli_window_bits = 22;

// The walk fills key and plain; stream stays empty until the file is compressed. Keys start with
// "/", as in "/js/app.js".
struct FrontendFile {
  std::string key;
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> stream;
};

// A name that a request can reach: valid UTF-8 (what percent-decoding yields) and free of "\"
// (which request resolution splits on).
void check_name(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.find('\\') != std::string::npos)
    throw BuildError(path, "a front-end file name cannot hold \"\\\"");
  try {
    (void)nlohmann::json(name).dump();  // throws on invalid UTF-8
  } catch (const nlohmann::json::type_error&) {
    throw BuildError(path, "a front-end file name must be valid UTF-8");
  }
}

// Every regular file below `dir`, depth first in byte order of the names, so the output never
// depends on the order the file system lists them in.
void walk(const fs::path& dir, const std::string& key_prefix, Inputs& inputs,
          std::vector<fs::path>& open_dirs, std::vector<FrontendFile>& files) {
  inputs.note(dir);
  std::error_code error;
  const fs::path canonical = fs::canonical(dir, error);
  if (error) throw BuildError(dir, "cannot be resolved: " + error.message());
  // Compares canonical paths against the directories now being descended, not against those
  // already finished. A link to a parent would recurse without end and is refused, while two
  // sibling links to one directory are accepted and its files appear under both keys.
  if (std::find(open_dirs.begin(), open_dirs.end(), canonical) != open_dirs.end())
    throw BuildError(dir, "is a link back into a directory that contains it");
  open_dirs.push_back(canonical);

  std::vector<fs::path> children;
  fs::directory_iterator it(dir, error);
  // A failed construction or increment sets error and ends the loop, so the check after it covers
  // both cases and a partial listing is not used.
  for (; !error && it != fs::directory_iterator(); it.increment(error))
    children.push_back(it->path());
  if (error) throw BuildError(dir, "cannot be listed: " + error.message());
  std::sort(children.begin(), children.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); });

  for (const auto& child : children) {
    check_name(child);
    // The first call passes an empty prefix, so "index.html" becomes "/index.html"; one level
    // down, prefix "/js" gives "/js/app.js".
    const std::string key = key_prefix + "/" + child.filename().string();
    const fs::file_status status = fs::status(child, error);  // follows links
    if (error) throw BuildError(child, "cannot be examined: " + error.message());
    if (fs::is_directory(status))
      walk(child, key, inputs, open_dirs, files);
    else if (fs::is_regular_file(status))
      files.push_back({key, inputs.read_bytes(child), {}});
    else
      throw BuildError(child, "is neither a regular file nor a directory");
  }
  // Without this, a second link to the same directory would look like a cycle.
  open_dirs.pop_back();
}

struct EncoderFree {
  void operator()(BrotliEncoderState* state) const { BrotliEncoderDestroyInstance(state); }
};

// One complete Brotli stream. The streaming encoder also gives an empty file the declared
// window (the one-shot call writes a fixed 16-bit header for it).
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& plain, const fs::path& file) {
  std::unique_ptr<BrotliEncoderState, EncoderFree> encoder(
      BrotliEncoderCreateInstance(nullptr, nullptr, nullptr));
  if (!encoder ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, brotli_quality) ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN, brotli_window_bits) ||
      !BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                                 static_cast<std::uint32_t>(std::min<std::size_t>(plain.size(), 1u << 30))))
    throw BuildError(file, "cannot set up the Brotli encoder");
  std::vector<std::uint8_t> stream;
  std::array<std::uint8_t, 4096> chunk;
  std::size_t available_in = plain.size();
  const std::uint8_t* next_in = plain.data();
  // The whole input is offered with FINISH from the first call; the encoder advances next_in and
  // available_in itself. Each round drains at most 4096 bytes, so a 10000-byte stream needs at
  // least three rounds.
  while (!BrotliEncoderIsFinished(encoder.get())) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    if (!BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &available_in,
                                     &next_in, &available_out, &next_out, nullptr))
      throw BuildError(file, "Brotli compression failed");
    // next_out now points just past the last byte written, so a partly filled chunk adds just its
    // used part.
    stream.insert(stream.end(), chunk.data(), next_out);
  }
  return stream;
}

// The stream must give back exactly the file: nothing more, nothing less.
void verify(const FrontendFile& file, const fs::path& path) {
  // The extra byte exposes a stream that restores too much: for a 5-byte file the buffer holds 6,
  // and a 6-byte result fits but fails the size comparison. It also keeps the buffer non-empty for
  // an empty file.
  std::vector<std::uint8_t> check(file.plain.size() + 1);
  std::size_t size = check.size();
  if (BrotliDecoderDecompress(file.stream.size(), file.stream.data(), &size, check.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != file.plain.size() || !std::equal(file.plain.begin(), file.plain.end(), check.begin()))
    throw BuildError(path, "the compressed stream does not restore the file");
}

// Case is ignored, so "/App.JS" counts as a script, while "/data.json" does not.
bool is_script(const std::string& key) {
  std::string lower = key;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.ends_with(".js") || lower.ends_with(".mjs");
}

// "'sha256-" + Base64 (padded) of the SHA-256 of the bytes + "'".
std::string sha256_source(const std::vector<std::uint8_t>& bytes, const fs::path& file) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
  unsigned int length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr))
    throw BuildError(file, "SHA-256 failed");
  // A 32-byte digest encodes to 44 characters, the last one "=". EVP_EncodeBlock also writes a
  // terminating NUL that its return value leaves out, hence the + 1 here and the explicit length
  // below.
  std::array<unsigned char, 4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1> base64;
  const int written = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), written) + "'";
}

// The keys are views into files, so that vector must stay unchanged while this runs. A complete
// Brotli stream has at least one byte, so even an empty file yields an array of legal size.
std::string emit(const std::vector<FrontendFile>& files, const std::vector<std::string>& digests) {
  std::vector<std::string_view> keys;
  for (const auto& f : files) keys.push_back(f.key);
  // Entries stand in the order of their slots; the slots then refer to that order.
  const std::vector<std::uint32_t> slots = casement::asset_index(keys);
  std::vector<std::uint32_t> order, position(files.size());
  for (std::uint32_t slot : slots)
    if (slot != casement::empty_slot) {
      // Maps a file's index to its place in the output. With slots {2, empty, 0, 1}, order becomes
      // {2, 0, 1} and position {1, 2, 0}, so the slots are written as {0, empty_slot, 1, 2}.
      position[slot] = static_cast<std::uint32_t>(order.size());
      order.push_back(slot);
    }

  std::string out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto& file = files[order[i]];
    out += "// " + file.key + ": " + std::to_string(file.stream.size()) + " bytes for " +
           std::to_string(file.plain.size()) + "\n";
    out += "constexpr std::uint8_t bundle_stream_" + std::to_string(i) + "[" +
           std::to_string(file.stream.size()) + "] = {\n" + cpp_byte_list(file.stream) + "};\n";
  }
  // C++ has no zero-length arrays, so with no entries the bundle gets an empty span in place of a
  // table; the digests below are treated the same way.
  std::string entries = "std::span<const casement::StoredAsset>()";
  if (!order.empty()) {
    out += "constexpr casement::StoredAsset bundle_entries[" + std::to_string(order.size()) + "] = {\n";
    for (std::size_t i = 0; i < order.size(); ++i)
      out += "    {" + cpp_string_view(files[order[i]].key) + ", bundle_stream_" +
             std::to_string(i) + "},\n";
    out += "};\n";
    entries = "bundle_entries";
  }
  out += "constexpr std::uint32_t bundle_slots[" + std::to_string(slots.size()) + "] = {";
  for (std::size_t i = 0; i < slots.size(); ++i)
    out += (i ? ", " : "") +
           (slots[i] == casement::empty_slot ? std::string("casement::empty_slot")
                                             : std::to_string(position[slots[i]]));
  out += "};\n";
  std::string global = "std::span<const casement::ContentDigest>()";
  if (!digests.empty()) {
    out += "constexpr casement::ContentDigest bundle_digests[" + std::to_string(digests.size()) +
           "] = {\n";
    for (const auto& d : digests)
      out += "    {casement::DigestKind::script, " + cpp_string_view(d) + "},\n";
    out += "};\n";
    global = "bundle_digests";
  }
  // A constant expression: the bundle costs nothing at start-up.
  out += "constexpr casement::AssetBundle bundle_assets(" + entries + ", bundle_slots, " + global +
         ", std::span<const casement::PageDigests>());\n";
  return out;
}

}  // namespace

Section bundle_section(const fs::path& frontend_dir, Inputs& inputs) {
  std::error_code error;
  // With an error code passed, is_directory returns false instead of throwing, so a missing path
  // and one that cannot be examined end in the same message.
  if (!fs::is_directory(frontend_dir, error))
    throw BuildError(frontend_dir, "the front-end directory does not exist or is not a directory");

  std::vector<FrontendFile> files;
  std::vector<fs::path> open_dirs;
  walk(frontend_dir, "", inputs, open_dirs, files);

  std::vector<std::string> digests;
  for (auto& file : files) {
    // The leading "/" must go: joining an absolute path would replace frontend_dir instead of
    // extending it.
    const fs::path path = frontend_dir / file.key.substr(1);
    file.stream = compress(file.plain, path);
    verify(file, path);
    // Hashes the plain bytes, not the stream, since a script hash in a content security policy is
    // taken over the script's own text.
    if (is_script(file.key)) digests.push_back(sha256_source(file.plain, path));
  }
  // The last string must match the variable name that emit declares.
  return {{"<casement/assets.hpp>", "<cstdint>", "<span>", "<string_view>"},
          emit(files, digests),
          "bundle_assets"};
}

}  // namespace contextgen
