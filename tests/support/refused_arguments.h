// Argument strings the gate refuses, for each host's end-to-end refusal
// table: none at all, the settings and preview switches, an unknown one.
#pragma once

#include <string>
#include <vector>

namespace test_support {

inline const std::vector<std::vector<std::string>> kRefusedArguments = {
    {}, {"/c"}, {"/p", "123"}, {"/x"}};

}  // namespace test_support
