// The portable half of the form host: builds the window object from the scene
// description, dispatches the backend's events one at a time, and carries the
// window's lifecycle (Show, Unload, End, the end of the program).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/exit_status.h"
#include "host/form_host.h"
#include "host/platform.h"

namespace host {

class Host final : public EventSink {
 public:
  explicit Host(Platform& platform);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Builds `form` hidden from `scene` with its timers running, then raises
  // Load. Ends the program when Load leaves no window.
  void Load(std::unique_ptr<Form> form, const SceneDescription& scene);
  // The event loop; the program ends inside it.
  [[noreturn]] void Run();

  void Deliver(const Event& event) override;

  Platform& platform() { return platform_; }
  Form* form() { return form_.get(); }
  bool window_destroyed() const { return destroyed_; }
  // Ends the program when no window is left and no event operation runs.
  void EndIfNoWindow();
  // The pointer display counter: `show` raises it, else it is lowered.
  std::int32_t ShowCursor(bool show);

  // The host the statements of form_host.h act on.
  static Host* Current();

 private:
  friend class Image;
  friend void Unload(Form&);

  void Build(const SceneDescription& scene);
  void ImageChanged(const Image& image);
  void UnloadForm();
  void DeliverInput(const Event& event);

  Platform& platform_;
  std::unique_ptr<Form> form_;
  std::vector<std::unique_ptr<PictureImage>> pictures_;
  std::vector<Timer*> timers_;
  int depth_ = 0;  // event operations on the stack
  bool destroyed_ = false;
  std::int32_t cursor_counter_ = 0;
  // The buttons pressed on the window and not yet released, by the
  // backend's number (1 to 32); a release of any other is no click.
  std::uint32_t buttons_down_ = 0;
};

// A program on `platform`: builds `form`, raises Load, runs the event loop.
[[noreturn]] void RunOnPlatform(Platform& platform, std::unique_ptr<Form> form,
                                const SceneDescription& scene);

}  // namespace host
