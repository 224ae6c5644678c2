// Ed25519 signatures (OpenSSL): a downloaded program is accepted only when its
// detached signature verifies against a public key from a setting.
#pragma once

#include <string>
#include <string_view>

namespace lw {

// Verifies Signature over the bytes of the file FileName with PublicKey.
// PublicKey is a PEM public key ("-----BEGIN PUBLIC KEY-----") or the base64
// of the raw 32-byte key; Signature is the raw 64 bytes or their base64 text
// (blanks and line ends around it are ignored). False with ErrorText when the
// key or the signature cannot be read, the file cannot be read, or the
// signature does not match.
bool VerifyFileSignature(const std::string& FileName, std::string_view Signature, const std::string& PublicKey,
                         std::string* ErrorText = nullptr);

// The same over bytes held in memory.
bool VerifySignature(std::string_view Data, std::string_view Signature, const std::string& PublicKey,
                     std::string* ErrorText = nullptr);

}  // namespace lw
