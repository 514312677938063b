#pragma once
// What each platform defines besides its Backend, found by the linker: a program links one
// platform (gtk/ with posix/ on Linux, win32/ on Windows). Nothing here is declared anywhere else.
// The core takes these as a Platform value, which the tests make of fakes; the system's threads
// (system_thread.hpp) it calls directly, as the web-process extension does.

#include "backend/backend.hpp"
#include "backend/system_thread.hpp"
#include "image/rgba_image.hpp"

#include <casement/opener.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <variant>

namespace casement::backend {

// The backend of this platform, made for `host`, as the one process of the application: RunError
// when the platform cannot run (no display, a missing part), AlreadyRunning when another process
// of it runs (which then hears `Host::started_again`).
using MadeBackend = std::variant<std::unique_ptr<Backend>, AlreadyRunning, RunError>;
MadeBackend make_backend(Host& host);

// What opens addresses and files in the desktop's own programs, unless the application brings
// its own launcher.
std::unique_ptr<opener::Launcher> system_launcher();

// Encoded image bytes from a page (PNG, ICO and whatever else the platform reads) as RGBA pixels,
// or why not. The core has checked the bytes first (image/encoded_format.hpp); a malformed,
// truncated or oversized image is still a failure here, never a crash or an allocation of its
// claimed size.
ImageDecoding decode_image(std::span<const std::uint8_t> encoded);

// The pieces above as the shell starts on them.
struct Platform {
  std::function<MadeBackend(Host&)> make_backend;
  std::function<std::unique_ptr<opener::Launcher>()> system_launcher;
  std::function<ImageDecoding(std::span<const std::uint8_t>)> decode_image;
};

}  // namespace casement::backend
