// Flitterpane: hands the form host the start-up window; the host never
// returns here.
#include <memory>

#include "display/scene.h"
#include "form1.h"

int main(int argc, char** argv) {
  host::RunProgram(argc, argv, std::make_unique<Form1>(), display::Scene());
}
