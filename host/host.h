// The portable half of the form host: builds the window object from the scene
// description, dispatches the backend's events one at a time, and carries the
// window's lifecycle (Show, Unload, End, the end of the program).
#pragma once

#include <memory>
#include <vector>

#include "host/form_host.h"
#include "host/platform.h"

namespace host {

inline constexpr int kExitNormal = 0;  // every normal way out, refusals included
inline constexpr int kExitError = 1;   // the run-time error, or the host could not run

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

  // The host the statements of form_host.h act on.
  static Host* Current();

 private:
  friend class Image;
  friend void Unload(Form&);

  void Build(const SceneDescription& scene);
  void ImageChanged(const Image& image);
  void UnloadForm();

  Platform& platform_;
  std::unique_ptr<Form> form_;
  std::vector<std::unique_ptr<PictureImage>> pictures_;
  std::vector<Timer*> timers_;
  int depth_ = 0;  // event operations on the stack
  bool destroyed_ = false;
};

// A program on `platform`: builds `form`, raises Load, runs the event loop.
[[noreturn]] void RunOnPlatform(Platform& platform, std::unique_ptr<Form> form,
                                const SceneDescription& scene);

}  // namespace host
