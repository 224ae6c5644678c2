/*
 * Keeps one item at a time, text or data of one other format, because both setters go through
 * Clear, which also raises the change count.
 */
#include "toolkit/windows/Clipboard.h"

namespace lw {

std::string TClipboard::AsText() const { return hasText_ ? text_ : std::string(); }

void TClipboard::SetAsText(std::string text) {
    Clear();
    text_ = std::move(text);
    hasText_ = true;
}

bool TClipboard::HasFormat(int format) const {
    if (format == CF_TEXT) return hasText_;
    return data_ && dataFormat_ == format;
}

void TClipboard::Clear() {
    ++changes_;
    hasText_ = false;
    text_.clear();
    dataFormat_ = 0;
    data_.reset();
}

void TClipboard::SetData(int format, std::shared_ptr<const void> data) {
    if (format == CF_TEXT) return;  // text goes through SetAsText
    Clear();
    dataFormat_ = format;
    data_ = std::move(data);
}

std::shared_ptr<const void> TClipboard::GetData(int format) const {
    return (data_ && dataFormat_ == format) ? data_ : nullptr;
}

TClipboard& Clipboard() {
    // Never deleted, so the clipboard stays usable from destructors that run at process exit.
    static auto* c = new TClipboard;
    return *c;
}

}  // namespace lw
