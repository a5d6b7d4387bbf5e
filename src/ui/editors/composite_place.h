// Where the key-assignment editor opens: beside the key it edits, on the first side that has
// room, or centred in macro-only mode.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnel {

// The dialog's top-left corner beside `key` (screen coordinates) within `screen`: below right,
// above right, below left, above left, the first that fits; else below right.
QPoint PositionBesideKey(const QRect& key, const QSize& dialog, const QRect& screen);
// Centred on the screen.
QPoint CentredPosition(const QSize& dialog, const QRect& screen);

}  // namespace tarnel
