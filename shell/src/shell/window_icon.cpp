#include "shell/window_icon.hpp"

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace casement {
namespace {

// Address space, not memory: a PNG decoder uses little of it.
constexpr std::size_t decoder_stack = 1024 * 1024;

void report_undecodable(const std::string& why) {
  std::fprintf(stderr, "casement: the window icon cannot be decoded (%s); windows open without it\n",
               why.c_str());
}

}  // namespace

std::optional<RgbaImage> window_icon_pixels(const std::optional<WindowIcon>& icon,
                                            const ImageDecoder& decode) {
  if (!icon) return std::nullopt;
  // The generator decoded these very bytes, so this fails only on a platform that reads no PNG
  // or has no memory left: a window without its icon, not a program that does not start.
  try {
    auto decoded = decode(icon->png);
    if (auto* image = std::get_if<RgbaImage>(&decoded)) return std::move(*image);
    report_undecodable(std::get<std::string>(decoded));
  } catch (const std::exception& error) {
    report_undecodable(error.what());
  }
  return std::nullopt;
}

WindowIconDecoding::WindowIconDecoding(std::optional<WindowIcon> icon, ImageDecoder decode)
    : icon_(icon), decode_(std::move(decode)) {
  if (!icon_) return;
  auto started = start_worker("window-icon", decoder_stack,
                              [this] { pixels_ = window_icon_pixels(icon_, decode_); });
  if (auto* worker = std::get_if<WorkerThread>(&started))
    worker_ = std::move(*worker);
  else
    pixels_ = window_icon_pixels(icon_, decode_);
}

std::optional<RgbaImage> WindowIconDecoding::take() {
  if (worker_) worker_->join();
  return std::exchange(pixels_, std::nullopt);
}

}  // namespace casement
