/*
 * Computes the top-left corner of the editor dialog, either beside a key within a screen or
 * centred on that screen.
 */
#include "ui/editors/composite_place.h"

namespace tarnel {

QPoint PositionBesideKey(const QRect& key, const QSize& dialog, const QRect& screen) {
    // The key's edges measured from the screen's own corner; right and bottom are exclusive.
    const int left = key.left() - screen.left();
    const int top = key.top() - screen.top();
    const int right = key.left() + key.width() - screen.left();
    const int bottom = key.top() + key.height() - screen.top();
    const int w = dialog.width(), h = dialog.height();
    // Example: screen 1920×1080 at 0,0, key 40×40 at 1800,100, dialog 300×200. Right is 1840,
    // leaving 80 px, so roomRight fails. Left is 1800 ≥ 300 and 1080−140 ≥ 200, so the dialog goes
    // to 1500,140.
    const bool roomRight = screen.width() - right >= w, roomBelow = screen.height() - bottom >= h;
    const bool roomLeft = left >= w, roomAbove = top >= h;
    // When no side fits, the corner stays below right and the dialog may extend past the screen
    // edge.
    QPoint at(right, bottom);
    if (roomRight && roomBelow) at = {right, bottom};
    else if (roomRight && roomAbove) at = {right, top - h};
    else if (roomLeft && roomBelow) at = {left - w, bottom};
    else if (roomLeft && roomAbove) at = {left - w, top - h};
    return at + screen.topLeft();
}

QPoint CentredPosition(const QSize& dialog, const QRect& screen) {
    return screen.topLeft() + QPoint((screen.width() - dialog.width()) / 2, (screen.height() - dialog.height()) / 2);
}

}  // namespace tarnel
