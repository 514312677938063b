/*
 * Unpacks one Brotli stream with the library's streaming decoder, passing it through two fixed
 * buffers and gathering the output in a vector. Each turn refills the input buffer only when the
 * decoder has emptied it, then appends whatever was produced. The result is all or nothing: a
 * failure discards the output gathered so far.
 */
#include "brotli_stream.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace casement {
namespace {

constexpr std::size_t work_size = 4096;

struct DecoderFree {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderFree> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> plain;
  // Only a starting capacity; the plain size is not known yet and the vector grows past this as
  // needed.
  plain.reserve(stream.size());
  std::array<std::uint8_t, work_size> input;
  std::array<std::uint8_t, work_size> output;
  std::size_t consumed = 0;  // bytes of the stream copied into the input buffer so far
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();

  for (;;) {
    // The decoder can stop with input unread when the output buffer is full, and refilling then
    // would overwrite those bytes. A 5000-byte stream is copied as 4096 bytes, then 904.
    if (available_in == 0 && consumed < stream.size()) {
      available_in = std::min(work_size, stream.size() - consumed);
      std::memcpy(input.data(), stream.data() + consumed, available_in);
      consumed += available_in;
      next_in = input.data();
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    plain.insert(plain.end(), output.data(), next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes behind the end of the stream mean the stored data is not what the build wrote.
        if (available_in != 0 || consumed != stream.size()) return std::nullopt;
        return plain;
      // An empty stream ends here on the first turn, since there is nothing to refill from.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == stream.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace casement
