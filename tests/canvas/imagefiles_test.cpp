// Image files of bitmaps: BMP written and read back pixel for pixel, PNG and
// JPEG files checked by decoding them again with libpng and libjpeg.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/canvas/Graphics.h"
#include "toolkit/canvas/ImageFiles.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory under the system temp folder and deletes it with all its
// contents afterwards, so a test can count the files it finds there.
class ImageFilesTest : public testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        // The process id keeps test programs running at the same time apart, and the static serial
        // keeps tests within one process apart.
        Dir = fs::temp_directory_path() / ("lw_images_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string PathOf(const std::string& name) const { return (Dir / name).string(); }
    static std::string Read(const std::string& path) {
        // Binary mode keeps the bytes exact. A file that cannot be opened yields an empty string,
        // so the size or decode checks of the caller fail rather than this helper.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path Dir;
};

// A picture with every kind of content: a gradient, shapes and text, and an
// odd width so that BMP rows need padding.
void Picture(TBitmap& b, int w = 37, int h = 23) {
    b.SetSize(w, h);
    // At the default size red reaches 36 * 7 = 252 and green 22 * 11 = 242. Tests compare files
    // with what ScanLine returns, not with this formula, because shapes and text are drawn over
    // it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.ScanLine(y)[x] = RGB(x * 7, y * 11, 255 - x * y);
    b.Canvas().Brush.Color = clYellow;
    b.Canvas().Ellipse(3, 3, 20, 15);
    b.Canvas().Brush.Style = bsClear;
    b.Canvas().TextOut(2, 8, "Ab");
}

// Decoded pixels as packed R, G, B bytes, top row first, with no padding between rows. W and H
// stay 0 when decoding failed, which is how callers notice it.
struct Rgb {
    int W = 0, H = 0;
    std::vector<unsigned char> Px;
};

Rgb DecodePng(const std::string& data) {
    png_image img;
    // libpng's simplified API requires a zeroed struct with the version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    Rgb out;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return out;
    // Asking for plain RGB makes libpng convert whatever the file holds. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from the format.
    img.format = PNG_FORMAT_RGB;
    out.Px.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows. On failure a fresh Rgb is returned, so a partly
    // filled buffer never gets out.
    if (!png_image_finish_read(&img, nullptr, out.Px.data(), 0, nullptr)) return Rgb{};
    out.W = int(img.width);
    out.H = int(img.height);
    return out;
}

// libjpeg's decoder with its default error handler replaced, so that a
// broken file fails the test instead of ending the program.
struct JpegErr {
    // Must stay the first member: libjpeg only knows a pointer to Mgr, and JpegFail casts that
    // pointer back to the whole JpegErr.
    jpeg_error_mgr Mgr;
    std::jmp_buf Jump;
};
// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// JpegDecode.
void JpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErr*>(c->err)->Jump, 1); }

// Holds everything JpegDecode changes. Locals modified after setjmp would have indeterminate
// values after the jump, while this struct lives in the caller and keeps Px available for freeing.
struct JpegDecodeJob {
    const std::string* Data;
    int W, H, Components;
    unsigned char* Px;  // malloc'd
    jpeg_decompress_struct Info;
    JpegErr Err;
};

// Keeps to plain data, since longjmp must not skip destructors of C++ objects. The caller zeroes
// the job, sets Data and frees Px whatever the result.
bool JpegDecode(JpegDecodeJob* j) {
    j->Info.err = jpeg_std_error(&j->Err.Mgr);
    // Set after jpeg_std_error, which fills in the default handlers and would overwrite it.
    j->Err.Mgr.error_exit = JpegFail;
    // Armed before the decompressor is created, because that call can already report an error.
    if (setjmp(j->Err.Jump)) {
        jpeg_destroy_decompress(&j->Info);
        return false;
    }
    jpeg_create_decompress(&j->Info);
    jpeg_mem_src(&j->Info, reinterpret_cast<const unsigned char*>(j->Data->data()), j->Data->size());
    jpeg_read_header(&j->Info, TRUE);
    // Goes between reading the header, which chooses a default colour space, and starting
    // decompression, which fixes the output format.
    j->Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&j->Info);
    j->W = int(j->Info.output_width);
    j->H = int(j->Info.output_height);
    j->Components = j->Info.output_components;
    j->Px = static_cast<unsigned char*>(std::malloc(std::size_t(j->W) * std::size_t(j->H) * 3));
    while (j->Info.output_scanline < j->Info.output_height) {
        // output_scanline advances as rows are read, so the target is recomputed each time: at
        // width 64, row 2 starts at byte 2 * 64 * 3 = 384.
        JSAMPROW row = j->Px + std::size_t(j->Info.output_scanline) * std::size_t(j->W) * 3;
        jpeg_read_scanlines(&j->Info, &row, 1);
    }
    jpeg_finish_decompress(&j->Info);
    jpeg_destroy_decompress(&j->Info);
    return true;
}

Rgb DecodeJpeg(const std::string& data) {
    JpegDecodeJob j;
    std::memset(&j, 0, sizeof j);
    j.Data = &data;
    Rgb out;
    if (JpegDecode(&j) && j.Components == 3) {
        out.W = j.W;
        out.H = j.H;
        out.Px.assign(j.Px, j.Px + std::size_t(j.W) * std::size_t(j.H) * 3);
    }
    // Runs on success and failure alike; Px is still null if the error came before the allocation.
    std::free(j.Px);
    return out;
}

TEST_F(ImageFilesTest, BmpRoundTripIsPixelIdentical) {
    // These widths cover every padding amount: rows of 3, 6, 9, 12 and 111 bytes need 1, 2, 3, 0
    // and 1 bytes more.
    for (int w : {1, 2, 3, 4, 37}) {
        TBitmap b;
        Picture(b, w, 23);
        const std::string path = PathOf("view" + std::to_string(w) + ".bmp");
        ASSERT_TRUE(b.SaveToFile(path));
        const std::string data = Read(path);
        // A 24-bit bottom-up file, rows padded to four bytes.
        const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
        // 54 is the 14-byte file header plus the 40-byte info header. For width 37 the stride is
        // 112, giving 54 + 112 * 23 = 2630 bytes.
        ASSERT_EQ(data.size(), 54 + stride * 23);
        EXPECT_EQ(data.substr(0, 2), "BM");
        EXPECT_EQ(static_cast<unsigned char>(data[28]), 24);
        // The last row of the file is the top row of the picture, stored B, G, R.
        const std::size_t top = 54 + stride * 22;
        EXPECT_EQ(static_cast<unsigned char>(data[top]), GetBValue(b.ScanLine(0)[0]));
        EXPECT_EQ(static_cast<unsigned char>(data[top + 2]), GetRValue(b.ScanLine(0)[0]));
        TBitmap back;
        const tStatus loaded = back.LoadFromFile(path);
        ASSERT_TRUE(loaded) << loaded.Text;
        EXPECT_TRUE(back.SamePicture(b)) << w;
    }
}

TEST_F(ImageFilesTest, Reads32BitBmpAndRefusesBrokenFiles) {
    // A 2 x 2 top-down file of 32 bits with bit fields (as image programs write them).
    std::string f(66 + 16, '\0');
    // Stores a value low byte first, as BMP headers and pixels need, whatever the byte order of
    // the machine.
    auto u32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + std::size_t(i)] = char((v >> (8 * i)) & 255);
    };
    f[0] = 'B', f[1] = 'M';
    u32(2, std::uint32_t(f.size()));
    // Pixels start after 14 + 40 header bytes and three 4-byte colour masks, hence 66.
    u32(10, 66);
    u32(14, 40);
    u32(18, 2);
    u32(22, std::uint32_t(-2));  // top-down
    f[26] = 1, f[28] = 32;
    // Compression 3 means bit fields: the red, green and blue masks follow the info header at
    // offset 54.
    u32(30, 3);
    u32(54, 0x00FF0000), u32(58, 0x0000FF00), u32(62, 0x000000FF);
    const std::uint32_t px[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80102030};  // A R G B words
    for (int i = 0; i < 4; ++i) u32(66 + 4 * std::size_t(i), px[i]);
    TBitmap b;
    tStatus decoded = DecodeBMP(f, b);
    ASSERT_TRUE(decoded) << decoded.Text;
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(b.Canvas().Pixels(1, 0), clLime);
    EXPECT_EQ(b.Canvas().Pixels(0, 1), clBlue);
    // The source word 0x80102030 has a half-transparent alpha, yet the colour comes out unchanged.
    EXPECT_EQ(b.Canvas().Pixels(1, 1), RGB(0x10, 0x20, 0x30));

    // Broken files are refused and leave the bitmap as it was.
    TBitmap keep(3, 3);
    keep.Canvas().Pixels(1, 1) = clRed;
    std::string truncated = f.substr(0, f.size() - 1);
    std::string eightBit = f;
    eightBit[28] = 8;
    std::string huge = f;
    // Sets the width to 0x40000000. At 4 bytes a pixel a row would take 2^32 bytes, which wraps to
    // 0 in 32-bit arithmetic.
    huge[18] = 0, huge[19] = 0, huge[20] = 0, huge[21] = 0x40;
    for (const std::string& bad : {std::string("BM"),
                                   std::string("not a bitmap at all, but long enough to parse...."
                                               "......"),
                                   truncated, eightBit, huge}) {
        decoded = DecodeBMP(bad, keep);
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(decoded.Text.empty());
        EXPECT_EQ(keep.Width(), 3);
        EXPECT_EQ(keep.Canvas().Pixels(1, 1), clRed);
    }
    const tStatus missing = keep.LoadFromFile(PathOf("missing.bmp"));
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Text.find("missing.bmp"), std::string::npos);
}

TEST_F(ImageFilesTest, PngIsAValidFileOfTheSamePixels) {
    TBitmap b;
    Picture(b);
    const std::string path = PathOf("view.png");
    ASSERT_TRUE(SavePNGFile(b, path));
    const Rgb d = DecodePng(Read(path));
    ASSERT_EQ(d.W, b.Width());
    ASSERT_EQ(d.H, b.Height());
    for (int y = 0; y < d.H; ++y)
        for (int x = 0; x < d.W; ++x) {
            const unsigned char* p = &d.Px[(std::size_t(y) * std::size_t(d.W) + std::size_t(x)) * 3];
            ASSERT_EQ(RGB(p[0], p[1], p[2]), b.ScanLine(y)[x]) << x << "," << y;
        }
}

TEST_F(ImageFilesTest, JpegIsAValidFileCloseToThePicture) {
    // Flat colour areas survive JPEG compression closely.
    TBitmap b(64, 48);
    b.Canvas().Brush.Color = RGB(200, 40, 40);
    // The colours meet at x = 32, a multiple of 16, so no 8 x 8 or 16 x 16 JPEG block mixes them
    // and blurs the edge.
    b.Canvas().FillRect(Rect(0, 0, 32, 48));
    b.Canvas().Brush.Color = RGB(30, 60, 220);
    b.Canvas().FillRect(Rect(32, 0, 64, 48));
    TJPEGImage jpg;
    jpg.CompressionQuality = 90;
    jpg.Assign(b);
    EXPECT_EQ(jpg.Width(), 64);
    const std::string path = PathOf("view.jpg");
    ASSERT_TRUE(jpg.SaveToFile(path));
    const std::string data = Read(path);
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8);
    const Rgb d = DecodeJpeg(data);
    ASSERT_EQ(d.W, 64);
    ASSERT_EQ(d.H, 48);
    for (TPoint p : {Point(8, 8), Point(20, 40), Point(45, 10), Point(60, 44)}) {
        const unsigned char* q = &d.Px[(std::size_t(p.Y) * 64 + std::size_t(p.X)) * 3];
        const TColor want = b.ScanLine(p.Y)[p.X];
        // JPEG is lossy, so each channel may differ by up to 8.
        EXPECT_NEAR(q[0], GetRValue(want), 8) << p.X;
        EXPECT_NEAR(q[1], GetGValue(want), 8) << p.X;
        EXPECT_NEAR(q[2], GetBValue(want), 8) << p.X;
    }
    // The quality setting is used: a detailed picture grows with it.
    TBitmap detail;
    Picture(detail, 200, 120);
    std::string low, high;
    ASSERT_TRUE(EncodeJPEG(detail, 20, low));
    ASSERT_TRUE(EncodeJPEG(detail, 95, high));
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(DecodeJpeg(low).W, 200);
}

TEST_F(ImageFilesTest, FailedSavesAreReportedAndKeepTheOldFile) {
    TBitmap b;
    Picture(b);
    const tStatus bmp = b.SaveToFile(PathOf("no/such/folder/view.bmp"));
    EXPECT_FALSE(bmp);
    EXPECT_FALSE(bmp.Text.empty());
    EXPECT_FALSE(SavePNGFile(b, PathOf("no/such/folder/view.png")));
    EXPECT_FALSE(SaveJPEGFile(b, PathOf("no/such/folder/view.jpg"), 80));
    // An empty picture cannot be a PNG or JPEG file; the old file stays.
    const std::string path = PathOf("old.png");
    ASSERT_TRUE(SavePNGFile(b, path));
    const std::string before = Read(path);
    TBitmap empty;
    EXPECT_FALSE(SavePNGFile(empty, path));
    EXPECT_FALSE(SaveJPEGFile(empty, path, 80));
    EXPECT_EQ(Read(path), before);
    // Nothing but the files written is left in the folder.
    int files = 0;
    // Counts regular files directly in the folder, so a temporary file left there by a failed save
    // would raise the total above 1.
    for (const auto& e : fs::directory_iterator(Dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ImageFilesTest, DumpFrameWritesOnlyWhenAsked) {
    TBitmap b;
    Picture(b);
    const char* old = std::getenv("LW_DUMP_PNG");
    // Copied because the pointer from getenv may become invalid once the environment is changed
    // below.
    const std::string saved = old ? old : "";
    ::unsetenv("LW_DUMP_PNG");
    EXPECT_TRUE(DumpFrame(b, "nothing"));
    ::setenv("LW_DUMP_PNG", (Dir / "frames").c_str(), 1);
    EXPECT_TRUE(DumpFrame(b, "scatter/plot"));
    // Puts the variable back for later tests. The checks above are EXPECT, which do not leave the
    // function, so this is reached even when they fail.
    if (old)
        ::setenv("LW_DUMP_PNG", saved.c_str(), 1);
    else
        ::unsetenv("LW_DUMP_PNG");
    // The slash in the frame name has become an underscore, and the test never creates the frames
    // folder itself. A missing file would read as empty and decode to width 0.
    const std::string data = Read((Dir / "frames" / "scatter_plot.png").string());
    EXPECT_EQ(DecodePng(data).W, b.Width());
}

}  // namespace
}  // namespace lw
