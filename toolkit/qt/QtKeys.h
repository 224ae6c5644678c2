// Keys and shift states between Qt and the toolkit's models.
#pragma once

#include <QKeyEvent>

#include "toolkit/core/Types.h"

namespace lw {

// The toolkit's shift state of Qt's modifiers.
TShiftState ShiftOf(Qt::KeyboardModifiers mods);
// The shift state of a key event: a modifier key's own bit is set while it
// goes down (Shift alone is VK_SHIFT with ssShift) and cleared as it comes up.
TShiftState ShiftOf(const QKeyEvent& e);
// The toolkit's key code of a Qt key (0 when it has none). The keypad's
// keys (with Qt::KeypadModifier) have their own codes: + 107, - 109, * 106,
// / 111, . 110, digits 96..105; the main keyboard's + is 107 too, as the
// pages' handlers take either.
WORD KeyOf(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
inline WORD KeyOf(const QKeyEvent& e) { return KeyOf(e.key(), e.modifiers()); }
// The character a key press types, as the models' OnKeyPress takes it
// (Enter is '\r', Backspace '\b', Esc '\x1b', Tab and Shift+Tab '\t', Ctrl
// with a letter its control character: Ctrl+A is 1); 0 when it types none
// (Del, the arrows, F keys) or one beyond Latin-1.
char CharOf(const QKeyEvent& e);

// The toolkit's mouse button and held-buttons state of Qt's.
TMouseButton ButtonOf(Qt::MouseButton b);
TShiftState ButtonsOf(Qt::MouseButtons b);

}  // namespace lw
