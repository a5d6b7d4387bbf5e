// The macro tab's action list: one row per step with the key's name, the press or release label
// and the delay, each cell edited in place (a list of the 111 choosable keys, the two labels, or
// digits for the delay).
#pragma once
#include <QString>
#include <cstdint>

class QTableWidget;

namespace tarnel {

class MacroTab;

inline constexpr int kChoosableKeys = 111;  // keyCode16 0..110

// "↓" for a press, "  ↑" for a release.
QString StepStateLabel(uint16_t state);
// Columns, headers, selection and the in-place editors of the list; edits go to `tab`.
void SetUpStepList(QTableWidget& list, MacroTab& tab);

}  // namespace tarnel
