/*
 * Translates Qt's key and mouse input into the key codes, characters and shift bits that the
 * models' handlers take. One key press is read twice: KeyOf gives the code for KeyDown, and CharOf
 * gives the character for KeyPress. Either may be 0 while the other is not, so callers test each
 * separately. The functions keep no state; each result depends on the arguments alone.
 */
#include "toolkit/qt/QtKeys.h"

namespace lw {

TShiftState ShiftOf(Qt::KeyboardModifiers mods) {
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    if (mods & Qt::AltModifier) s |= ssAlt;
    return s;
}

TShiftState ShiftOf(const QKeyEvent& e) {
    TShiftState s = ShiftOf(e.modifiers());
    // A modifier key itself: held while it is down, no longer once it is
    // up, whichever way the platform reports it.
    TShiftState own = e.key() == Qt::Key_Shift     ? ssShift
                      : e.key() == Qt::Key_Control ? ssCtrl
                      : e.key() == Qt::Key_Alt     ? ssAlt
                                                   : 0;
    // Letting go of Shift while Ctrl stays down thus gives ssCtrl alone.
    return e.type() == QEvent::KeyRelease ? s & ~own : s | own;
}

WORD KeyOf(int k, Qt::KeyboardModifiers mods) {
    const bool keypad = mods & Qt::KeypadModifier;
    // Must come before the next test, which would take keypad digits for main ones: keypad 7 is 96
    // + 7 = 103, the main 7 is 55.
    if (keypad && k >= Qt::Key_0 && k <= Qt::Key_9) return WORD(96 + (k - Qt::Key_0));
    // Qt's codes for these keys are their ASCII values, so they pass unchanged.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return WORD(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return WORD(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return 18;  // VK_MENU
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return keypad ? 109 : 189;
        // With 0 the input code skips KeyDown and KeyUp, yet the typed '*' still reaches KeyPress
        // through CharOf.
        case Qt::Key_Asterisk: return keypad ? 106 : 0;
        case Qt::Key_Slash: return keypad ? 111 : 191;
        case Qt::Key_Period: return keypad ? 110 : 190;
        case Qt::Key_Comma: return 188;
        case Qt::Key_Equal: return 187;
        default: return 0;
    }
}

char CharOf(const QKeyEvent& e) {
    // Shift+Tab types a Tab where Tab types one; Del types nothing.
    if (e.key() == Qt::Key_Backtab) return '\t';
    if (e.key() == Qt::Key_Delete) return 0;
    const QString t = e.text();
    // No text, or more than one UTF-16 unit (a surrogate pair, say), doesn't fit one char.
    if (t.size() != 1) return 0;
    const char16_t u = t.at(0).unicode();
    if (u == 0 || u > 0xFF) return 0;
    // Ctrl with a letter types a control character (Ctrl+A is 1), on every
    // platform alike.
    if ((e.modifiers() & Qt::ControlModifier) && ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')))
        return char(u & 0x1F);
    // Above 0x7F the result is negative where char is signed, so widen it through uchar, as
    // KeyPressBefore does.
    return char(u);
}

TMouseButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// Holds button bits only; MouseAfter joins them with the modifiers' bits for a move.
TShiftState ButtonsOf(Qt::MouseButtons b) {
    TShiftState s = 0;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

}  // namespace lw
