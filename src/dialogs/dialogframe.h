#pragma once
// What every dialog of the program shares in its frame: no maximise button,
// the same icons on 确定 and 取消, and a size that holds its contents at the
// font in use (never smaller than the designed one).

#include <QSize>

class QDialog;

namespace DialogFrame {
// A title bar with the close button only (no minimise, no maximise).
void plain(QDialog* dialog);
// 确定 and 取消 buttons of the dialog carry the style's standard OK and Cancel icons.
void standardButtonIcons(QDialog* dialog);
// Fixes the dialog's size at its contents' size or the designed size, whichever is larger.
void fixAtLeast(QDialog* dialog, const QSize& designed);
} // namespace DialogFrame
