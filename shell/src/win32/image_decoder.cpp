// Images decoded by the Windows Imaging Component: the encoded bytes are read where they lie, the
// first frame's size is checked, and only then are its pixels converted to RGBA and copied out.
#include "backend/platform.hpp"
#include "image/encoded_format.hpp"
#include "image/image_limits.hpp"

#include "com_ptr.hpp"
#include "engine_text.hpp"

#include <objbase.h>
#include <wincodec.h>

#include <new>
#include <string>
#include <utility>

namespace casement {
namespace {

using win32::ComPtr;

// The words for a failed step: the codes a page's bad bytes cause get plain ones.
std::string step_failure(const char* step, HRESULT result) {
  switch (result) {
    // Wine answers this for a damaged PNG too: its decoder reads every pixel when it opens one.
    case WINCODEC_ERR_COMPONENTNOTFOUND:
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
      return undecodable("it is damaged, cut short or in a format this system does not read");
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_FRAMEMISSING:
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
      return undecodable("it is damaged or cut short");
    case E_OUTOFMEMORY:
      return undecodable("there is not enough memory");
    default:
      return undecodable(std::string(step) + " failed (" + win32::hresult_text(result) + ")");
  }
}

// COM for the length of one decoding. The UI thread has its apartment already, and a thread in
// the multithreaded one is counted once more; a thread without one enters the multithreaded
// apartment until the decoding ends: the imaging objects live in either, and it needs no message
// loop. The objects of the decoding go before this does.
class ComUse {
public:
  ComUse() : entered_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComUse(const ComUse&) = delete;
  ComUse& operator=(const ComUse&) = delete;
  ~ComUse() {
    // S_OK and S_FALSE each take a CoUninitialize; RPC_E_CHANGED_MODE (an STA thread) none.
    if (SUCCEEDED(entered_)) CoUninitialize();
  }

private:
  HRESULT entered_;
};

// An object a call makes through its out-parameter, owned whether or not the call succeeded.
template <class T, class Make>
std::pair<ComPtr<T>, HRESULT> made_by(Make make) {
  T* object = nullptr;
  const HRESULT result = make(&object);
  return {ComPtr<T>::adopt(object), result};
}

ImageDecoding decode_first_frame(std::span<const std::uint8_t> encoded) {
  const auto [factory, started] = made_by<IWICImagingFactory>([](IWICImagingFactory** out) {
    return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                            __uuidof(IWICImagingFactory), reinterpret_cast<void**>(out));
  });
  if (FAILED(started)) return step_failure("starting the imaging component", started);

  auto [stream, opened] = made_by<IWICStream>([&](IWICStream** out) { return factory->CreateStream(out); });
  // The stream reads the caller's bytes in place and goes before they do; it takes a writable
  // pointer, but a decoder only reads.
  if (SUCCEEDED(opened))
    opened = stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()),
                                          static_cast<DWORD>(encoded.size()));
  if (FAILED(opened)) return step_failure("reading the bytes", opened);

  const auto [decoder, read] = made_by<IWICBitmapDecoder>([&](IWICBitmapDecoder** out) {
    return factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, out);
  });
  if (FAILED(read)) return step_failure("reading the header", read);

  const auto [frame, found] =
      made_by<IWICBitmapFrameDecode>([&](IWICBitmapFrameDecode** out) { return decoder->GetFrame(0, out); });
  if (FAILED(found)) return step_failure("reading the first frame", found);

  UINT width = 0;
  UINT height = 0;
  if (const HRESULT result = frame->GetSize(&width, &height); FAILED(result))
    return step_failure("reading the size", result);
  if (auto refusal = image_size_refusal(width, height)) return std::move(*refusal);

  const auto [rgba, converted] = made_by<IWICBitmapSource>([&](IWICBitmapSource** out) {
    return WICConvertBitmapSource(GUID_WICPixelFormat32bppRGBA, frame.Get(), out);
  });
  if (FAILED(converted)) return step_failure("converting the pixels to RGBA", converted);

  // Within the limits above, so the sizes fit a UINT.
  const UINT stride = 4 * width;
  RgbaImage image{width, height, {}};
  image.pixels.resize(std::size_t{stride} * height);
  if (const HRESULT result = rgba->CopyPixels(nullptr, stride, static_cast<UINT>(image.pixels.size()),
                                              image.pixels.data());
      FAILED(result))
    return step_failure("reading the pixels", result);
  return image;
}

}  // namespace
}  // namespace casement

namespace casement::backend {

ImageDecoding decode_image(std::span<const std::uint8_t> encoded) {
  // The imaging component reports damage itself and reads more formats than the four (BMP, ...).
  // A PNG's or icon's declared size is checked before it opens them too: wine's decoders read
  // every pixel then. The size limit also keeps the count within the memory stream's DWORD.
  auto checked = check_encoded_image(encoded, FormatCheck::decoder_reads);
  if (auto* refusal = std::get_if<std::string>(&checked)) return std::move(*refusal);
  const ComUse com;
  try {
    return decode_first_frame(encoded);
  } catch (const std::bad_alloc&) {
    return undecodable("there is not enough memory");
  }
}

}  // namespace casement::backend
