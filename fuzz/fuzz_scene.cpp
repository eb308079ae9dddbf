// libFuzzer: the scene description with hostile pictures. The input gives the
// eight frames' record offsets (16 bits each) and then the picture blob; the
// host builds Form1 from it on the simulated host and the saver runs for a
// few seconds of virtual time, so whatever sizes the pictures claim reach the
// wing-beat and the flight. Each input must end in a run or in the host's
// run-time error.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "display/scene.h"
#include "form1.h"
#include "host/host.h"
#include "host/sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kOffsets = 2 * decltype(Form1::Image3)::size();
  if (size < kOffsets) return 0;
  const host::SceneDescription& real = display::Scene();
  std::array<host::ControlRecord, 11> controls{};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i] = real.controls[i];
    if (controls[i].picture_offset == host::kNoPicture) continue;
    const std::size_t at = 2 * static_cast<std::size_t>(controls[i].index);
    controls[i].picture_offset = data[at] | data[at + 1] << 8;
  }
  const host::SceneDescription scene{real.window, controls,
                                     std::span(data + kOffsets, size - kOffsets)};

  host::sim::SimPlatform sim;
  sim.SetCommand("/S");
  sim.SetRecording(false);
  host::Host host(sim);
  if (sim.Load(host, std::make_unique<Form1>(), scene)) sim.RunUntil(host, 3000);
  return 0;
}
