/*
 * Turns bitmaps into BMP, PNG and JPEG bytes and reads BMP bytes back. The encoders build the
 * complete file in a string, and the save functions pass that string to WriteWhole, so the target
 * is not touched until encoding has succeeded. Loading runs the other way: DecodeBMP checks header
 * and sizes before it allocates, fills a temporary bitmap and copies it to the caller's bitmap at
 * the end. The JPEG part keeps its state in one plain struct because libjpeg reports errors by a
 * jump instead of a return.
 */
#include "toolkit/canvas/ImageFiles.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "toolkit/core/Files.h"

namespace lw {

namespace {

// Stores the low byte first, as BMP requires, whatever the machine's byte order; s must already
// reach past at + 1.
void PutU16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = char(v & 255);
    s[at + 1] = char((v >> 8) & 255);
}
void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 255);
}
std::uint32_t GetU16(std::string_view s, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(s[at])) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 8);
}
// Starts at the highest byte, so each shift makes room for the next lower one. The caller checks
// that at + 3 lies inside s.
std::uint32_t GetU32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + std::size_t(i)]);
    return v;
}

// One channel of a bit-field pixel, scaled to 0..255.
struct Field {
    // Shift and Max are derived from Mask: 0x7C00 gives Shift 10 and Max 31, so a stored 16
    // becomes (16 * 255 + 15) / 31 = 132.
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::uint32_t Max = 0;
    explicit Field(std::uint32_t mask) : Mask(mask) {
        // A zero mask has no set bit for the loop below to find. Max stays 0, and Get returns
        // before it would divide by it.
        if (!mask) return;
        while (!((mask >> Shift) & 1)) ++Shift;
        Max = mask >> Shift;
    }
    std::uint32_t Get(std::uint32_t px) const {
        if (!Mask) return 0;
        std::uint32_t v = (px & Mask) >> Shift;
        // Adding half of Max rounds to the nearest value; the product is 64-bit because a mask may
        // be up to 32 bits wide.
        return Max == 255 ? v : std::uint32_t((std::uint64_t(v) * 255 + Max / 2) / Max);
    }
};

// ---------------------------------------------------------------- JPEG

struct JpegError {
    // Must stay the first member: libjpeg knows only this part, and JpegErrorExit casts its
    // address back to the whole JpegError.
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return, so it formats the message and jumps back to
// the setjmp in JpegCompress.
void JpegErrorExit(j_common_ptr cinfo) {
    JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->Message);
    std::longjmp(e->Jump, 1);
}

// Replaces the default handler, which would print libjpeg's messages to stderr.
void JpegSilence(j_common_ptr) {}

// Everything the compression touches lives here, so that nothing with a
// destructor is skipped when libjpeg reports an error by a long jump.
struct JpegJob {
    const TColor* Pixels;
    int Width;
    int Height;
    int Quality;
    // Allocated by libjpeg with malloc, so it is released with free in EncodeJPEG and not with
    // delete.
    unsigned char* Out;
    unsigned long OutSize;
    JpegError Err;
    jpeg_compress_struct Info;
};

bool JpegCompress(JpegJob* job) {
    job->Info.err = jpeg_std_error(&job->Err.Mgr);
    job->Err.Mgr.error_exit = JpegErrorExit;
    job->Err.Mgr.output_message = JpegSilence;
    job->Err.Message[0] = 0;
    // Set before the compressor is created, since creation can already fail. Destroying a zeroed
    // Info is harmless because libjpeg skips a null memory manager.
    if (setjmp(job->Err.Jump)) {
        jpeg_destroy_compress(&job->Info);
        return false;
    }
    jpeg_create_compress(&job->Info);
    // With Out null and OutSize 0, libjpeg allocates and grows the buffer itself; the final
    // pointer and size are stored by jpeg_finish_compress.
    jpeg_mem_dest(&job->Info, &job->Out, &job->OutSize);
    job->Info.image_width = JDIMENSION(job->Width);
    job->Info.image_height = JDIMENSION(job->Height);
    // The pixels are R, G, B and an unused byte in memory order.
    job->Info.input_components = 4;
    // An extension of libjpeg-turbo that takes the bitmap's rows without repacking. It must be set
    // before jpeg_set_defaults, which picks the file's colour space from it.
    job->Info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&job->Info);
    // TRUE limits the quantisation values to 255, which keeps the file baseline even at low
    // quality.
    jpeg_set_quality(&job->Info, job->Quality, TRUE);
    jpeg_start_compress(&job->Info, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (job->Info.next_scanline < job->Info.image_height) {
        const TColor* row = job->Pixels + std::size_t(job->Info.next_scanline) * std::size_t(job->Width);
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<TColor*>(row))};
        jpeg_write_scanlines(&job->Info, rows, 1);
    }
    jpeg_finish_compress(&job->Info);
    jpeg_destroy_compress(&job->Info);
    return true;
}

// Writes the whole file through the atomic writer: the target is replaced
// only when every byte is on disk.
tStatus WriteWhole(const std::string& path, const std::string& data) {
    AtomicFileWriter w;
    if (!w.Open(path)) return tStatus(tStatusCode::WriteError, "cannot create " + path + ": " + w.ErrorText());
    if (!w.Write(data) || !w.Commit())
        return tStatus(tStatusCode::WriteError, "cannot write " + path + ": " + w.ErrorText());
    return tStatus::Done();
}

}  // namespace

// ---------------------------------------------------------------- BMP

std::string EncodeBMP(const TBitmap& bitmap) {
    // An empty bitmap gives a file of the 54 header bytes alone.
    const std::uint32_t w = std::uint32_t(bitmap.Width()), h = std::uint32_t(bitmap.Height());
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t image = stride * h;
    // 14 bytes of file header, 40 of info header, then the rows. The zero fill also supplies the
    // row padding and the header fields that are not set below.
    std::string s(54 + std::size_t(image), '\0');
    s[0] = 'B';
    s[1] = 'M';
    PutU32(s, 2, 54 + image);
    PutU32(s, 10, 54);
    PutU32(s, 14, 40);
    PutU32(s, 18, w);
    PutU32(s, 22, h);  // positive: rows bottom-up
    PutU16(s, 26, 1);
    PutU16(s, 28, 24);
    PutU32(s, 30, 0);
    PutU32(s, 34, image);
    PutU32(s, 38, 3780);  // 96 dots per inch
    PutU32(s, 42, 3780);
    for (std::uint32_t y = 0; y < h; ++y) {
        // The file's first row is the picture's bottom row, matching the positive height written
        // above.
        const TColor* row = bitmap.ScanLine(int(h - 1 - y));
        char* out = s.data() + 54 + std::size_t(y) * stride;
        for (std::uint32_t x = 0; x < w; ++x) {
            out[3 * x] = char(GetBValue(row[x]));
            out[3 * x + 1] = char(GetGValue(row[x]));
            out[3 * x + 2] = char(GetRValue(row[x]));
        }
    }
    return s;
}

// LoadFromFile passes the bitmap being loaded as out, so nothing may be written to out before the
// last check has passed.
tStatus DecodeBMP(std::string_view d, TBitmap& out) {
    // The size test comes first: it keeps the fixed header reads below, up to byte 33, inside the
    // data.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return tStatus(tStatusCode::BadInput, "not a BMP file");
    const std::uint32_t offBits = GetU32(d, 10), headerSize = GetU32(d, 14);
    // The accepted headers share the layout of their first 40 bytes, so the same offsets serve for
    // them.
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return tStatus(tStatusCode::BadInput, "unsupported BMP header");
    const std::int32_t width = std::int32_t(GetU32(d, 18)), height = std::int32_t(GetU32(d, 22));
    const std::uint32_t planes = GetU16(d, 26), bpp = GetU16(d, 28), compression = GetU32(d, 30);
    if (planes != 1 || (bpp != 24 && bpp != 32))
        return tStatus(tStatusCode::BadInput, "only BMP files of 24 or 32 bits per pixel can be read");
    if (!(compression == 0 || (compression == 3 && bpp == 32)))
        return tStatus(tStatusCode::BadInput, "compressed BMP files cannot be read");
    // A negative height means rows stored top-down; INT32_MIN is refused because it cannot be
    // negated.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return tStatus(tStatusCode::BadInput, "BMP file with an invalid size");
    const bool bottomUp = height > 0;
    const std::uint64_t w = std::uint64_t(width), h = std::uint64_t(bottomUp ? height : -height);
    const std::uint64_t stride = ((w * bpp + 31) / 32) * 4;
    // The order matters: the pixel limit keeps stride * h far from overflow, and offBits is
    // compared with the size before it is subtracted, which would otherwise wrap around.
    if (w * h > (std::uint64_t(1) << 30) || offBits < 14 + headerSize || offBits > d.size() ||
        stride * h > d.size() - offBits)
        return tStatus(tStatusCode::BadInput, "BMP file is truncated or too large");
    // The layout of uncompressed 32-bit pixels, whose top byte is ignored; bit-field files replace
    // these masks.
    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (compression == 3) {
        // The three masks take bytes 54 to 65, either right after a 40-byte header or inside a
        // longer one.
        if (d.size() < 66) return tStatus(tStatusCode::BadInput, "BMP file is truncated");
        for (int i = 0; i < 3; ++i) masks[i] = GetU32(d, 54 + std::size_t(4 * i));
    }
    const Field fr(masks[0]), fg(masks[1]), fb(masks[2]);
    TBitmap tmp(static_cast<int>(w), static_cast<int>(h));
    for (std::uint64_t y = 0; y < h; ++y) {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(d.data()) + offBits + y * stride;
        TColor* row = tmp.ScanLine(int(bottomUp ? h - 1 - y : y));
        for (std::uint64_t x = 0; x < w; ++x) {
            if (bpp == 24) {
                row[x] = RGB(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            } else {
                std::uint32_t px = std::uint32_t(in[4 * x]) | (std::uint32_t(in[4 * x + 1]) << 8) |
                                   (std::uint32_t(in[4 * x + 2]) << 16) | (std::uint32_t(in[4 * x + 3]) << 24);
                row[x] = RGB(int(fr.Get(px)), int(fg.Get(px)), int(fb.Get(px)));
            }
        }
    }
    out.Assign(tmp);
    return tStatus::Done();
}

// ---------------------------------------------------------------- PNG

tStatus EncodePNG(const TBitmap& bitmap, std::string& out) {
    if (bitmap.Empty()) return tStatus(tStatusCode::BadInput, "an empty picture cannot be saved as PNG");
    const std::size_t w = std::size_t(bitmap.Width()), h = std::size_t(bitmap.Height());
    std::vector<unsigned char> rgb(w * h * 3);
    const std::vector<TColor>& px = bitmap.Data();
    // Packed without row padding, which is what the row stride of 0 in the libpng calls below
    // stands for.
    for (std::size_t i = 0; i < w * h; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(px[i] & 255);
        rgb[3 * i + 1] = static_cast<unsigned char>((px[i] >> 8) & 255);
        rgb[3 * i + 2] = static_cast<unsigned char>((px[i] >> 16) & 255);
    }
    png_image image;
    // libpng's simplified interface expects a cleared structure with version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    auto failed = [&image] {
        const tStatus failure(tStatusCode::Failed, std::string("PNG encoding failed: ") + image.message);
        png_image_free(&image);
        return failure;
    };
    // A null buffer makes libpng only compute the size; the second call then writes into a string
    // of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return failed();
    std::string buf(size, '\0');
    if (!png_image_write_to_memory(&image, buf.data(), &size, 0, rgb.data(), 0, nullptr)) return failed();
    // The second call stores the number of bytes it wrote in size.
    buf.resize(size);
    out.swap(buf);
    return tStatus::Done();
}

// ---------------------------------------------------------------- JPEG

tStatus EncodeJPEG(const TBitmap& bitmap, int quality, std::string& out) {
    if (bitmap.Empty()) return tStatus(tStatusCode::BadInput, "an empty picture cannot be saved as JPEG");
    // libjpeg refuses larger sides itself; testing here gives a clearer message.
    if (bitmap.Width() > JPEG_MAX_DIMENSION || bitmap.Height() > JPEG_MAX_DIMENSION)
        return tStatus(tStatusCode::BadInput, "the picture is too large for a JPEG file");
    JpegJob job;
    // Allowed because JpegJob holds plain data only; it also provides the null Out and Info that
    // JpegCompress relies on.
    std::memset(&job, 0, sizeof job);
    job.Pixels = bitmap.Data().data();
    job.Width = bitmap.Width();
    job.Height = bitmap.Height();
    job.Quality = std::clamp(quality, 1, 100);
    const bool ok = JpegCompress(&job);
    // Assigned on success only, so a failure leaves the caller's string as it was.
    if (ok) out.assign(reinterpret_cast<const char*>(job.Out), job.OutSize);
    std::free(job.Out);
    if (!ok) return tStatus(tStatusCode::Failed, std::string("JPEG encoding failed: ") + job.Err.Message);
    return tStatus::Done();
}

tStatus SavePNGFile(const TBitmap& bitmap, const std::string& path) {
    std::string data;
    if (tStatus encoded = EncodePNG(bitmap, data); !encoded) return encoded;
    return WriteWhole(path, data);
}

tStatus SaveJPEGFile(const TBitmap& bitmap, const std::string& path, int quality) {
    std::string data;
    if (tStatus encoded = EncodeJPEG(bitmap, quality, data); !encoded) return encoded;
    return WriteWhole(path, data);
}

// ---------------------------------------------------------------- TBitmap files

tStatus TBitmap::SaveToFile(const std::string& path) const { return WriteWhole(path, EncodeBMP(*this)); }

tStatus TBitmap::LoadFromFile(const std::string& path) {
    std::string data;
    if (!ReadFileBytes(path, data)) return tStatus(tStatusCode::ReadError, "cannot read " + path);
    // The path is put before the decoder's reason, since DecodeBMP knows only the bytes.
    if (const tStatus decoded = DecodeBMP(data, *this); !decoded)
        return tStatus(tStatusCode::BadInput, path + ": " + decoded.Text);
    return tStatus::Done();
}

// ---------------------------------------------------------------- frames of tests

bool DumpFrame(const TBitmap& bitmap, const std::string& name) {
    const char* dir = std::getenv("LW_DUMP_PNG");
    if (!dir || !*dir) return true;
    std::string file = name;
    // A slash would otherwise name a subfolder: "form/main" is written as form_main.png.
    std::replace(file.begin(), file.end(), '/', '_');
    // The length is tested first because size() - 4 would wrap around for a shorter name.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    ForceDirectories(dir);
    if (const tStatus saved = SavePNGFile(bitmap, (std::filesystem::path(dir) / file).string()); !saved) {
        std::fprintf(stderr, "LW_DUMP_PNG: %s\n", saved.Text.c_str());
        return false;
    }
    return true;
}

}  // namespace lw
