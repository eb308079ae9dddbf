/*
 * Starts weston headless at the asked size and scale and reads its screen by running weston's own
 * screenshot client in a fresh directory and decoding the PNG it leaves there. A failed run or an
 * unreadable PNG gives an empty picture, which the constructor's wait takes as not up yet: it goes
 * on until there is a socket and a capture wider than 0.
 */
#include "tests/host/wayland/e2e/weston.h"

#include <png.h>

#include <filesystem>
#include <memory>

#include "tests/support/waiting.h"

namespace wayland_test {
namespace {

// The PNG at `path` in 0xRRGGBB, its alpha dropped; empty when it is none.
Screenshot ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set before the buffer is sized, since PNG_IMAGE_SIZE reads it: 640 by 480 at three bytes a
  // pixel makes 921600.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  Screenshot shot{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  shot.rgb.reserve(rgb.size() / 3);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    shot.rgb.push_back(static_cast<std::uint32_t>((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]));
  return shot;
}

}  // namespace

Weston::Weston(CompositorOptions options) : Compositor(Kind::kWeston) {
  Launch({"weston", "--backend=headless-backend.so", "--use-pixman",
          "--width=" + std::to_string(options.width), "--height=" + std::to_string(options.height),
          "--scale=" + std::to_string(options.scale), "--socket=wayland-test", "--idle-time=0",
          // The screenshooter is only for weston's own clients otherwise.
          "--debug"},
         {"PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir(), "HOME=" + dir()},
         "weston.log");
  WaitUntilUp(
      [&] {
        socket_ = FindSocket("wayland-test");
        return !socket_.empty() && Capture().width > 0;
      },
      "weston.log");
}

Screenshot Weston::Capture() const {
  // It writes wayland-screenshot-<time>.png into its working directory.
  const TempDir shots;
  // The directory reaches the script as $0, so its path needs no quoting in there.
  if (test_support::RunTool({"sh", "-c", "cd \"$0\" && exec weston-screenshooter", shots.path()},
                            ClientEnvironment()) != 0)
    return {};
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(shots.path(), ignored))
    return ReadPng(entry.path());
  return {};
}

}  // namespace wayland_test
