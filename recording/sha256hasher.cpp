/*
 * Keeps one libcrypto digest context set up for SHA-256. The constructor creates and initialises
 * it, Add feeds it bytes, and FinishHex reads the digest and initialises the context again, so one
 * hasher can hash one input after another.
 */
#include "sha256hasher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <new>

namespace tavrel {

Sha256Hasher::Sha256Hasher() : m_context(EVP_MD_CTX_new()) {
    // Either failure, creating the context or initialising it, surfaces as bad_alloc, after
    // freeing whatever was created.
    if (m_context == nullptr || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_context);
        throw std::bad_alloc();
    }
}

Sha256Hasher::~Sha256Hasher() {
    EVP_MD_CTX_free(m_context);
}

void Sha256Hasher::Add(const void* data, std::size_t size) {
    EVP_DigestUpdate(m_context, data, size);
}

std::string Sha256Hasher::FinishHex() {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, digest, &length);
    EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr);
    std::string hex;
    // Two digits per byte, high nibble first: byte 0xA7 writes "a7".
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHexDigits[digest[i] >> 4];
        hex += kHexDigits[digest[i] & 0xF];
    }
    return hex;
}

bool IsSha256Hex(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace tavrel
