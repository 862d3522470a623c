#pragma once

#include <cstddef>
#include <string>

// libcrypto's hashing context.
struct evp_md_ctx_st;

namespace tavrel {

// SHA-256 over bytes fed piece by piece, through libcrypto, which uses the
// processor's SHA instructions where it has them.
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void Add(const void* data, std::size_t size);
    // The digest of everything added, as 64 lower-case hex digits; the
    // hasher starts again empty.
    std::string FinishHex();

private:
    evp_md_ctx_st* m_context;
};

// Whether text is a SHA-256 digest as FinishHex writes it.
bool IsSha256Hex(const std::string& text);

}  // namespace tavrel
