#pragma once
// Image files of bitmaps: BMP (24-bit, written by our own code; read with 24
// and 32 bits), PNG (libpng) and JPEG (libjpeg-turbo). Encoders build the
// file in memory; every file is written through the atomic writer, so a
// failed save leaves the old file as it was.

#include <string>
#include <string_view>

#include "toolkit/canvas/Graphics.h"

namespace lw {

// A complete 24-bit BMP file.
std::string EncodeBMP(const TBitmap& bitmap);
// Reads a BMP file of 24 or 32 bits per pixel (uncompressed or with bit
// fields); on failure out is unchanged and *error says why.
[[nodiscard]] bool DecodeBMP(std::string_view data, TBitmap& out, std::string* error = nullptr);

// A PNG file of 8-bit RGB.
[[nodiscard]] bool EncodePNG(const TBitmap& bitmap, std::string& out, std::string* error = nullptr);
// A baseline JPEG file; quality 1..100.
[[nodiscard]] bool EncodeJPEG(const TBitmap& bitmap, int quality, std::string& out, std::string* error = nullptr);

[[nodiscard]] bool SavePNGFile(const TBitmap& bitmap, const std::string& path, std::string* error = nullptr);
[[nodiscard]] bool SaveJPEGFile(const TBitmap& bitmap, const std::string& path, int quality,
                                std::string* error = nullptr);

// A picture to be written as JPEG: Assign a bitmap, set the quality, save.
class TJPEGImage {
public:
    int CompressionQuality = 90;
    void Assign(const TBitmap& bitmap) { Picture_.Assign(bitmap); }
    int Width() const { return Picture_.Width(); }
    int Height() const { return Picture_.Height(); }
    const TBitmap& Bitmap() const { return Picture_; }
    [[nodiscard]] bool SaveToFile(const std::string& path, std::string* error = nullptr) const {
        return SaveJPEGFile(Picture_, path, CompressionQuality, error);
    }

private:
    TBitmap Picture_;
};

// When the environment variable LW_DUMP_PNG names a folder, writes the
// bitmap there as <name>.png so that a person can look at what a test
// painted. Without the variable it does nothing and returns true.
bool DumpFrame(const TBitmap& bitmap, const std::string& name);

}  // namespace lw
