// The names of the 212 events the program holds while it runs ("Tarnel_Event_Main_01" ..
// "Tarnel_Event_Main_212"). This platform has no named events: the window keeps the names.
#pragma once
#include <string>
#include <vector>

namespace tarnel {

inline constexpr int kKeyEventCount = 212;
inline constexpr const char* kKeyEventPrefix = "Tarnel_Event_";

// The name of event `index` (1..212): the prefix, "Main_" and the index with at least two
// digits.
inline std::string KeyEventName(int index) {
    std::string name = std::string(kKeyEventPrefix) + "Main_";
    if (index >= 0 && index < 10) name += '0';
    return name + std::to_string(index);
}

inline std::vector<std::string> KeyEventNames() {
    std::vector<std::string> names;
    names.reserve(kKeyEventCount);
    for (int i = 1; i <= kKeyEventCount; ++i) names.push_back(KeyEventName(i));
    return names;
}

}  // namespace tarnel
