// The largest macro area a keyboard holds (capacity byte 255), filled with named macros of key
// steps as closely as whole steps allow: the Apply benchmarks of the writer, the editor and the
// main window all send this one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/macro_area.h"
#include "model/macro_record.h"

namespace tarnel::bench {

inline constexpr uint8_t kLargestCapacityByte = 255;
inline constexpr size_t kLargestCapacity = size_t(kLargestCapacityByte) * 128;

inline MacroList LargestMacroList() {
    MacroList list(kMaxMacros);
    for (size_t m = 0; m < list.size(); ++m) {
        list[m].macroId = uint16_t(m + 1);
        list[m].name = u"Macro";
    }
    for (size_t i = 0;; ++i) {
        MacroRecord& r = list[i % list.size()];
        r.actions.push_back({10, uint16_t(0x1E + i % 10), uint16_t(i & 1)});
        if (MacroAreaSizes(list).full > kLargestCapacity) {
            r.actions.pop_back();
            return list;
        }
    }
}

}  // namespace tarnel::bench
