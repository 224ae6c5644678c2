/*
 * Checks Ed25519 signatures with OpenSSL. VerifyFileSignature loads the whole file and passes it
 * to VerifySignature, which gets the key from ReadKey, brings the signature to its raw 64 bytes
 * and runs one verification over the data. FromBase64 serves both the key and the signature.
 */
#include "toolkit/net/Signature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "toolkit/core/Strings.h"

namespace lw {

namespace {

// Strict base64 (line ends allowed); nothing when the text is not base64.
std::optional<std::string> FromBase64(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t') clean += c;
    if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
    std::string out(clean.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the bytes that padding stands for, so they are cut off here. A
    // 32-byte key is 44 characters with one '=': 33 bytes are decoded and 32 kept.
    std::size_t pad = 0;
    if (clean.size() >= 1 && clean[clean.size() - 1] == '=') ++pad;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

using tKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

tKey ReadKey(const std::string& PublicKey) {
    const std::string_view text = Trim(PublicKey);
    // PEM, also with its line breaks turned into blanks (as a one-line
    // setting holds it): the base64 between the markers is the DER key.
    constexpr std::string_view kBegin = "-----BEGIN PUBLIC KEY-----", kEnd = "-----END PUBLIC KEY-----";
    if (text.substr(0, kBegin.size()) == kBegin) {
        const std::size_t end = text.find(kEnd);
        if (end == std::string_view::npos) return tKey(nullptr, EVP_PKEY_free);
        const auto der = FromBase64(text.substr(kBegin.size(), end - kBegin.size()));
        if (!der) return tKey(nullptr, EVP_PKEY_free);
        // d2i_PUBKEY moves the pointer it is given, so it gets a separate one; der keeps owning
        // the bytes.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data());
        EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size()));
        // The DER form can hold other kinds of key, so the type is checked here; the raw form
        // below is read as Ed25519 from the start.
        if (key && EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
            EVP_PKEY_free(key);
            key = nullptr;
        }
        return tKey(key, EVP_PKEY_free);
    }
    const auto raw = FromBase64(text);
    if (!raw || raw->size() != 32) return tKey(nullptr, EVP_PKEY_free);
    return tKey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char*>(raw->data()), raw->size()),
                EVP_PKEY_free);
}

}  // namespace

tStatus VerifySignature(std::string_view Data, std::string_view Signature, const std::string& PublicKey) {
    const tKey key = ReadKey(PublicKey);
    if (!key) return tStatus(tStatusCode::BadInput, "The public key for program updates cannot be read.");
    std::string sig(Signature);
    // The length tells the two forms apart: 64 raw bytes make 88 base64 characters, so a signature
    // of exactly 64 bytes is taken as raw and is not trimmed, since any byte value may belong to
    // it.
    if (sig.size() != 64) {
        const auto decoded = FromBase64(Trim(Signature));
        if (!decoded || decoded->size() != 64) return tStatus(tStatusCode::BadInput, "The signature cannot be read.");
        sig = *decoded;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL then takes the
    // message in a single EVP_DigestVerify call, not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return tStatus(tStatusCode::Failed, "The signature cannot be checked.");
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                    reinterpret_cast<const unsigned char*>(Data.data()), Data.size());
    // Only 1 means a match: 0 is a mismatch and a negative value an error, so testing for nonzero
    // would accept errors.
    if (ok != 1) return tStatus(tStatusCode::BadInput, "The signature does not match.");
    return tStatus::Done();
}

tStatus VerifyFileSignature(const std::string& FileName, std::string_view Signature, const std::string& PublicKey) {
    // Binary mode matters: the signature covers the exact bytes, and a translated line end would
    // make it fail.
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return tStatus(tStatusCode::ReadError, "Cannot read " + FileName + ".");
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return tStatus(tStatusCode::ReadError, "Cannot read " + FileName + ".");
    return VerifySignature(data, Signature, PublicKey);
}

}  // namespace lw
