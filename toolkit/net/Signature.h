// Ed25519 signatures (OpenSSL): a downloaded program is accepted only when its
// detached signature verifies against a public key from a setting.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/core/Status.h"

namespace lw {

// Verifies Signature over the bytes of the file FileName with PublicKey.
// PublicKey is a PEM public key ("-----BEGIN PUBLIC KEY-----") or the base64
// of the raw 32-byte key; Signature is the raw 64 bytes or their base64 text
// (blanks and line ends around it are ignored). Ok when it matches; else
// ReadError when the file cannot be read, BadInput when the key or the
// signature cannot be read or the signature does not match, Failed when the
// check cannot be made; the text says which.
tStatus VerifyFileSignature(const std::string& FileName, std::string_view Signature, const std::string& PublicKey);

// The same over bytes held in memory.
tStatus VerifySignature(std::string_view Data, std::string_view Signature, const std::string& PublicKey);

}  // namespace lw
