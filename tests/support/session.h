// One run of the real Form1 on the simulated host.
#pragma once

#include <memory>
#include <string>

#include "display/scene.h"
#include "form1.h"
#include "host/host.h"
#include "host/sim/sim_platform.h"

struct Session {
  explicit Session(std::string command = "/S") { sim.SetCommand(std::move(command)); }

  // Builds the scene and raises Load; false once the program has ended.
  bool Start() {
    auto window = std::make_unique<Form1>();
    form = window.get();
    return sim.Load(host, std::move(window), display::Scene());
  }
  bool RunUntil(std::int64_t ms) { return sim.RunUntil(host, ms); }
  bool ended() const { return sim.exit_status().has_value(); }

  host::sim::SimPlatform sim;
  host::Host host{sim};
  Form1* form = nullptr;  // owned by the host; lives as long as the session
};
