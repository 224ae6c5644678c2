// Downloads from a local server and signature checks.
#include <gtest/gtest.h>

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
    std::string error;

    EXPECT_TRUE(lw::Internet_GetFile(server.Url("/ok"), target, nullptr, 0, &error)) << error;
    EXPECT_EQ(TempDir::Read(target), "hello\r\nworld");

    struct Case {
        const char* Path;
        const char* Reason;
    };
    for (const Case& c : {Case{"/missing", "404"}, Case{"/error", "500"}, Case{"/short", ""}}) {
        TempDir::Write(target, "previous");
        EXPECT_FALSE(lw::Internet_GetFile(server.Url(c.Path), target, nullptr, 0, &error)) << c.Path;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        EXPECT_EQ(TempDir::Read(target), "previous") << c.Path;  // a failed download changes nothing
        EXPECT_EQ(dir.EntryCount(), 1u) << c.Path;               // and leaves no temporary file
    }
}

TEST(Download, SizeLimitsForFilesAndTexts) {
    LocalHttpServer server;
    server.Set("/big", {200, std::string(5000, 'x'), -1});
    TempDir dir;
    std::string error;
    lw::tDownloadLimits small;
    small.MaxFileBytes = 4096;
    EXPECT_FALSE(lw::Internet_GetFile(server.Url("/big"), dir.File("big"), nullptr, 0, &error, small));
    EXPECT_NE(error.find("larger than 4096"), std::string::npos) << error;
    EXPECT_EQ(dir.EntryCount(), 0u);

    // A list takes at most MaxBytes of the body, and that counts as success.
    lw::TStringList list;
    EXPECT_TRUE(lw::Internet_GetFile(server.Url("/big"), "", &list, 100, &error)) << error;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], std::string(100, 'x'));
    EXPECT_FALSE(lw::Internet_GetFile(server.Url("/big"), "", &list, 0, &error));  // a list needs a size
}

TEST(Download, OnlyHttpAddresses) {
    TempDir dir;
    TempDir::Write(dir.File("secret"), "s");
    std::string text, error;
    EXPECT_FALSE(lw::Internet_GetText("file://" + dir.File("secret"), 100, text, &error));
    EXPECT_FALSE(lw::Internet_GetText("", 100, text, &error));
}

TEST(Signature, Ed25519WithRawOrPemKeysAndRawOrBase64Signatures) {
    lwtest::TestKey key, other;
    const std::string data = "the new program\0with bytes";
    const std::string sig = key.Sign(data);
    std::string error;
    EXPECT_TRUE(lw::VerifySignature(data, sig, key.PublicBase64(), &error)) << error;
    EXPECT_TRUE(lw::VerifySignature(data, lwtest::TestKey::Base64(sig) + "\n", key.PublicPem(), &error)) << error;
    // A PEM key kept on one line (line breaks as blanks), as a setting holds it.
    std::string oneLine = key.PublicPem();
    for (char& c : oneLine)
        if (c == '\n') c = ' ';
    EXPECT_TRUE(lw::VerifySignature(data, sig, oneLine, &error)) << error;

    EXPECT_FALSE(lw::VerifySignature(data + "!", sig, key.PublicBase64(), &error));  // changed data
    EXPECT_FALSE(lw::VerifySignature(data, sig, other.PublicBase64(), &error));      // wrong key
    std::string bent = sig;
    bent[10] ^= 1;
    EXPECT_FALSE(lw::VerifySignature(data, bent, key.PublicBase64(), &error));  // bad signature
    EXPECT_FALSE(lw::VerifySignature(data, "short", key.PublicBase64(), &error));
    EXPECT_EQ(error, "The signature cannot be read.");
    EXPECT_FALSE(lw::VerifySignature(data, sig, "not a key", &error));
    EXPECT_EQ(error, "The public key for program updates cannot be read.");
    EXPECT_FALSE(lw::VerifyFileSignature("/nonexistent/file", sig, key.PublicBase64(), &error));
}

}  // namespace
