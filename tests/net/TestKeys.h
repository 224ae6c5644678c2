// Ed25519 key pairs and signatures made in the test (OpenSSL), so the tests
// need no key files.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

namespace lwtest {

class TestKey {
public:
    TestKey() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        // key_ is still null here, which makes OpenSSL allocate the key; the destructor frees it.
        EVP_PKEY_keygen(ctx, &key_);
        EVP_PKEY_CTX_free(ctx);
    }
    ~TestKey() { EVP_PKEY_free(key_); }
    // The object owns key_, so a copy would free the same key twice.
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    // The raw 32-byte public key in base64.
    std::string PublicBase64() const {
        unsigned char raw[32];
        // Goes in as the buffer's capacity and comes back as the number of bytes written.
        size_t len = sizeof raw;
        EVP_PKEY_get_raw_public_key(key_, raw, &len);
        return Base64(std::string(reinterpret_cast<char*>(raw), len));
    }
    std::string PublicPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key_);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // data points into the BIO's own memory, so the text is copied before BIO_free releases
        // it.
        std::string pem(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return pem;
    }
    // The raw 64-byte signature of Data.
    std::string Sign(const std::string& Data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 does its own hashing, so the digest stays null and the whole message goes
        // through one EVP_DigestSign call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        unsigned char sig[64];
        size_t len = sizeof sig;
        EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(Data.data()), Data.size());
        EVP_MD_CTX_free(ctx);
        return std::string(reinterpret_cast<char*>(sig), len);
    }
    static std::string Base64(const std::string& Bytes) {
        // Four characters for each started group of three bytes, plus one for the NUL that
        // EVP_EncodeBlock appends. Its result leaves the NUL out: a 32-byte key gets 45 bytes here
        // and is cut to 44 characters.
        std::string out(4 * ((Bytes.size() + 2) / 3) + 1, '\0');
        const int n =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(Bytes.data()), static_cast<int>(Bytes.size()));
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

private:
    EVP_PKEY* key_ = nullptr;
};

}  // namespace lwtest
