#pragma once
// The application's window icon: carried as PNG bytes, decoded once at start into the pixels
// every window shows.

#include "image/rgba_image.hpp"

#include <casement/context.hpp>
#include <casement/thread.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace casement {

using ImageDecoder = std::function<ImageDecoding(std::span<const std::uint8_t>)>;

// The icon's pixels as the platform decodes them; none when there is no icon, or when the
// platform cannot read it (then with a line on stderr: the windows open without it).
std::optional<RgbaImage> window_icon_pixels(const std::optional<WindowIcon>& icon,
                                            const ImageDecoder& decode);

// window_icon_pixels on a worker of its own, started when this is made, so that decoding
// overlaps the platform's start; on the calling thread when no worker starts.
class WindowIconDecoding {
public:
  WindowIconDecoding(std::optional<WindowIcon> icon, ImageDecoder decode);
  WindowIconDecoding(const WindowIconDecoding&) = delete;
  WindowIconDecoding& operator=(const WindowIconDecoding&) = delete;

  // Waits for the worker; the pixels go to the caller, once.
  std::optional<RgbaImage> take();

private:
  std::optional<WindowIcon> icon_;
  ImageDecoder decode_;
  std::optional<RgbaImage> pixels_;
  // Last, so that the worker is joined before what it reads and writes goes.
  std::optional<WorkerThread> worker_;
};

}  // namespace casement
