// The clipboard of this process: text, and a slot per format for other data.
//
//   Clipboard().SetAsText("a\tb\r\n");
//   std::string s = Clipboard().AsText();
//
// Bitmaps: the drawing half (toolkit/canvas/Graphics.h) stores its bitmap under CF_BITMAP
// through SetData/GetData and offers its own Assign/bitmap helpers there.
#pragma once

#include <memory>
#include <string>

namespace lw {

class TBitmap;

constexpr int CF_TEXT = 1;
constexpr int CF_BITMAP = 2;

class TClipboard {
public:
    // Putting anything on the clipboard replaces what was there (all formats).
    std::string AsText() const;  // "" when there is no text
    void SetAsText(std::string text);
    bool HasFormat(int format) const;
    void Clear();
    // Data of other formats, owned by the clipboard.
    void SetData(int format, std::shared_ptr<const void> data);
    std::shared_ptr<const void> GetData(int format) const;
    // Bitmaps under CF_BITMAP (defined with the canvas, toolkit/canvas/Graphics.cpp): the
    // clipboard keeps a copy; GetBitmap is false and leaves bitmap alone when none.
    void SetBitmap(const TBitmap& bitmap);
    bool GetBitmap(TBitmap& bitmap) const;
    bool HasBitmap() const { return HasFormat(CF_BITMAP); }
    // Counts every change (a copy of the same text again counts): the
    // screen hands each one to the system clipboard.
    unsigned Changes() const { return changes_; }

private:
    unsigned changes_ = 0;
    bool hasText_ = false;
    std::string text_;
    int dataFormat_ = 0;
    std::shared_ptr<const void> data_;
};

TClipboard& Clipboard();

}  // namespace lw
