// libFuzzer: the Linux GIF decoder on any bytes. Each input must end in a
// whole 50 by 50 picture or in the host's run-time error; anything else (a
// crash, a read past the input, undefined behaviour) is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/host.h"
#include "host/posix/gif_decoder.h"
#include "host/sim/sim_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  try {
    const auto picture = host::posix::DecodeGif(std::span(data, size));
    if (picture.width != 50 || picture.height != 50 || picture.argb.size() != 2500)
      __builtin_trap();
  } catch (const host::sim::Exited&) {
    // The run-time error: a bad picture, reported as it should be.
  }
  return 0;
}
