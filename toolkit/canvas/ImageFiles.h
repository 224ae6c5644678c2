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
// fields); on failure (BadInput, saying why) out is unchanged.
[[nodiscard]] tStatus DecodeBMP(std::string_view data, TBitmap& out);

// A PNG file of 8-bit RGB. BadInput for an empty picture, Failed when the
// encoder fails.
[[nodiscard]] tStatus EncodePNG(const TBitmap& bitmap, std::string& out);
// A baseline JPEG file; quality 1..100. Failures as EncodePNG.
[[nodiscard]] tStatus EncodeJPEG(const TBitmap& bitmap, int quality, std::string& out);

// The encoder's failure, or WriteError when the file cannot be written.
[[nodiscard]] tStatus SavePNGFile(const TBitmap& bitmap, const std::string& path);
[[nodiscard]] tStatus SaveJPEGFile(const TBitmap& bitmap, const std::string& path, int quality);

// A picture to be written as JPEG: Assign a bitmap, set the quality, save.
class TJPEGImage {
public:
    int CompressionQuality = 90;
    void Assign(const TBitmap& bitmap) { Picture_.Assign(bitmap); }
    int Width() const { return Picture_.Width(); }
    int Height() const { return Picture_.Height(); }
    const TBitmap& Bitmap() const { return Picture_; }
    [[nodiscard]] tStatus SaveToFile(const std::string& path) const {
        return SaveJPEGFile(Picture_, path, CompressionQuality);
    }

private:
    TBitmap Picture_;
};

// When the environment variable LW_DUMP_PNG names a folder, writes the
// bitmap there as <name>.png so that a person can look at what a test
// painted. Without the variable it does nothing and returns true.
bool DumpFrame(const TBitmap& bitmap, const std::string& name);

}  // namespace lw
