// Downloads from a local server and signature checks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestKeys.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/StringList.h"
#include "toolkit/net/Download.h"
#include "toolkit/net/Signature.h"

namespace {

using lwtest::LocalHttpServer;
using lwtest::TempDir;

TEST(Download, OnlyACompleteAnswerWithStatus200WritesTheFile) {
    LocalHttpServer server;
    server.Set("/ok", {200, "hello\r\nworld", -1});
    server.Set("/short", {200, "cut", 1000});  // declares more than it sends
    server.Set("/error", {500, "boom", -1});
    TempDir dir;
    const std::string target = dir.File("out.txt");
    lw::tStatus st;

    st = lw::Internet_GetFile(server.Url("/ok"), target, nullptr, 0);
    EXPECT_TRUE(st) << st.Text;
    EXPECT_EQ(TempDir::Read(target), "hello\r\nworld");

    struct Case {
        const char* Path;
        const char* Reason;
    };
    for (const Case& c : {Case{"/missing", "404"}, Case{"/error", "500"}, Case{"/short", ""}}) {
        TempDir::Write(target, "previous");
        st = lw::Internet_GetFile(server.Url(c.Path), target, nullptr, 0);
        EXPECT_FALSE(st) << c.Path;
        EXPECT_NE(st.Text.find(c.Reason), std::string::npos) << st.Text;
        EXPECT_EQ(TempDir::Read(target), "previous") << c.Path;  // a failed download changes nothing
        EXPECT_EQ(dir.EntryCount(), 1u) << c.Path;               // and leaves no temporary file
    }
}

TEST(Download, SizeLimitsForFilesAndTexts) {
    LocalHttpServer server;
    server.Set("/big", {200, std::string(5000, 'x'), -1});
    TempDir dir;
    lw::tStatus st;
    lw::tDownloadLimits small;
    small.MaxFileBytes = 4096;
    st = lw::Internet_GetFile(server.Url("/big"), dir.File("big"), nullptr, 0, small);
    EXPECT_FALSE(st);
    EXPECT_NE(st.Text.find("larger than 4096"), std::string::npos) << st.Text;
    EXPECT_EQ(dir.EntryCount(), 0u);

    // A list takes at most MaxBytes of the body, and that counts as success.
    lw::TStringList list;
    st = lw::Internet_GetFile(server.Url("/big"), "", &list, 100);
    EXPECT_TRUE(st) << st.Text;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], std::string(100, 'x'));
    st = lw::Internet_GetFile(server.Url("/big"), "", &list, 0);
    EXPECT_FALSE(st);  // a list needs a size
}

// A download lets its run's stop check in as it goes: asked while the
// answer comes, it leaves a complete download as it is; once it says stop
// (here as soon as the server holds the connection: it accepted and sends
// nothing more, before any answer or in the middle of the body), the
// download ends at once, Aborted, with nothing written: the earlier file
// unchanged, no temporary left, no text added.
TEST(Download, AStopAskedWhileTheServerHoldsTheAnswerEndsItAndWritesNothing) {
    const std::string body = "new\r\ncontent\r\n" + std::string(4000, 'x');
    const std::string head = "HTTP/1.0 200 X\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    LocalHttpServer server;
    server.Set("/ok", {200, body, -1});
    server.Set("/silent", {200, body, -1, 0});                                         // accepts, never answers
    server.Set("/half", {200, body, -1, static_cast<long long>(head.size() + 1000)});  // stops inside the body
    TempDir dir;
    const std::string target = dir.File("out.txt");

    int asked = 0;
    lw::tDownloadLimits limits;
    limits.GoOn = [&] {
        ++asked;
        return !server.Holding();
    };
    lw::tStatus st = lw::Internet_GetFile(server.Url("/ok"), target, nullptr, 0, limits);
    EXPECT_TRUE(st) << st.Text;
    EXPECT_EQ(TempDir::Read(target), body);
    EXPECT_GT(asked, 0);

    for (const char* path : {"/silent", "/half"}) {
        for (const bool toFile : {true, false}) {
            SCOPED_TRACE(std::string(path) + (toFile ? " into a file" : " as text"));
            TempDir::Write(target, "previous");
            asked = 0;
            lw::TStringList list;
            st = toFile ? lw::Internet_GetFile(server.Url(path), target, nullptr, 0, limits)
                        : lw::Internet_GetFile(server.Url(path), "", &list, 100000, limits);
            EXPECT_EQ(st.Code, lw::tStatusCode::Aborted) << st.Text;
            EXPECT_GT(asked, 0);
            EXPECT_EQ(TempDir::Read(target), "previous");
            EXPECT_EQ(dir.EntryCount(), 1u);
            EXPECT_EQ(list.Count(), 0);
            // The server sees the client leave and serves the next one.
            while (server.Holding()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

TEST(Download, OnlyHttpAddresses) {
    TempDir dir;
    TempDir::Write(dir.File("secret"), "s");
    std::string text;
    lw::tStatus st;
    st = lw::Internet_GetText("file://" + dir.File("secret"), 100, text);
    EXPECT_FALSE(st);
    st = lw::Internet_GetText("", 100, text);
    EXPECT_FALSE(st);
}

TEST(Signature, Ed25519WithRawOrPemKeysAndRawOrBase64Signatures) {
    lwtest::TestKey key, other;
    const std::string data = "the new program\0with bytes";
    const std::string sig = key.Sign(data);
    lw::tStatus st;
    st = lw::VerifySignature(data, sig, key.PublicBase64());
    EXPECT_TRUE(st) << st.Text;
    st = lw::VerifySignature(data, lwtest::TestKey::Base64(sig) + "\n", key.PublicPem());
    EXPECT_TRUE(st) << st.Text;
    // A PEM key kept on one line (line breaks as blanks), as a setting holds it.
    std::string oneLine = key.PublicPem();
    for (char& c : oneLine)
        if (c == '\n') c = ' ';
    st = lw::VerifySignature(data, sig, oneLine);
    EXPECT_TRUE(st) << st.Text;

    st = lw::VerifySignature(data + "!", sig, key.PublicBase64());
    EXPECT_FALSE(st);  // changed data
    st = lw::VerifySignature(data, sig, other.PublicBase64());
    EXPECT_FALSE(st);  // wrong key
    std::string bent = sig;
    bent[10] ^= 1;
    st = lw::VerifySignature(data, bent, key.PublicBase64());
    EXPECT_FALSE(st);  // bad signature
    st = lw::VerifySignature(data, "short", key.PublicBase64());
    EXPECT_FALSE(st);
    EXPECT_EQ(st.Text, "The signature cannot be read.");
    st = lw::VerifySignature(data, sig, "not a key");
    EXPECT_FALSE(st);
    EXPECT_EQ(st.Text, "The public key for program updates cannot be read.");
    st = lw::VerifyFileSignature("/nonexistent/file", sig, key.PublicBase64());
    EXPECT_FALSE(st);
}

}  // namespace
