/*
 * Wraps OpenSSL's SHA-256 digest and hashes a run of files on a thread of its own. The caller
 * calls Begin for each file, then hands over its bytes with Add. Push queues each piece and blocks
 * while 8 MiB or more is pending. Work takes pieces in order, closes the previous file's digest at
 * each file start and at the end, and returns data buffers to a spare list that TakeBuffer and Add
 * reuse. Finish returns the digests in Begin order.
 */
#include "diskio/sha256.h"

#include <algorithm>
#include <cstdio>
#include <openssl/evp.h>
#include <stdexcept>

namespace tw::diskio {

struct TSha256::TContext {
    EVP_MD_CTX* Digest = EVP_MD_CTX_new();
    ~TContext() { EVP_MD_CTX_free(Digest); }
};

TSha256::TSha256() : m_Context(std::make_unique<TContext>()) {
    // Both a failed allocation and a failed initialisation throw, so every constructed TSha256
    // holds a ready context.
    if (!m_Context->Digest || EVP_DigestInit_ex(m_Context->Digest, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

TSha256::~TSha256() = default;

void TSha256::Add(std::span<const std::byte> bytes) {
    EVP_DigestUpdate(m_Context->Digest, bytes.data(), bytes.size());
}

std::string TSha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_Context->Digest, digest, &length);
    std::string hex;
    char pair[3];
    // Each byte becomes two lower-case hex digits, so SHA-256's 32 bytes give 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

THashPipeline::THashPipeline() : m_Thread([this] { Work(); }) {}

THashPipeline::~THashPipeline() {
    (void)Finish();
}

size_t THashPipeline::Begin() {
    // The file-start marker carries no bytes and adds nothing to the pending count.
    Push(TPiece{true, {}});
    return m_Files++;
}

void THashPipeline::Add(std::span<const std::byte> bytes) {
    TPiece piece;
    {
        const std::lock_guard lock(m_Mutex);
        if (!m_Spare.empty()) {
            piece.Bytes = std::move(m_Spare.back());
            m_Spare.pop_back();
        }
    }
    piece.Bytes.assign(bytes.begin(), bytes.end());
    Push(std::move(piece));
}

void THashPipeline::Add(std::vector<std::byte>&& buffer, size_t used) {
    // A used value past the end hands over the whole buffer.
    buffer.resize(std::min(used, buffer.size()));
    Push(TPiece{false, std::move(buffer)});
}

std::vector<std::byte> THashPipeline::TakeBuffer(size_t size) {
    std::vector<std::byte> buffer;
    {
        const std::lock_guard lock(m_Mutex);
        if (!m_Spare.empty()) {
            buffer = std::move(m_Spare.back());
            m_Spare.pop_back();
        }
    }
    buffer.resize(size);
    return buffer;
}

void THashPipeline::Push(TPiece piece) {
    constexpr size_t MaxPendingBytes = 8u << 20;
    std::unique_lock lock(m_Mutex);
    // Only the bytes already pending are checked, so one large piece can take the queue past the
    // limit.
    m_Changed.wait(lock, [this] { return m_PendingBytes < MaxPendingBytes; });
    m_PendingBytes += piece.Bytes.size();
    m_Pending.push_back(std::move(piece));
    lock.unlock();
    m_Changed.notify_all();
}

void THashPipeline::Work() {
    std::unique_ptr<TSha256> hash;
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Finished || !m_Pending.empty(); });
        // The queue is found empty only once m_Finished is set, so pieces queued before Finish are
        // still hashed.
        if (m_Pending.empty()) {
            break;
        }
        TPiece piece = std::move(m_Pending.front());
        m_Pending.pop_front();
        m_PendingBytes -= piece.Bytes.size();
        // Hashing runs without the lock. The notify wakes a Push that is waiting for room.
        lock.unlock();
        m_Changed.notify_all();
        if (piece.StartsFile) {
            if (hash) {
                m_Digests.push_back(hash->HexDigest());
            }
            hash = std::make_unique<TSha256>();
        } else if (hash) {
            hash->Add(piece.Bytes);
        }
        lock.lock();
        // Only data buffers are recycled, not the empty vectors of file markers.
        if (!piece.StartsFile) {
            m_Spare.push_back(std::move(piece.Bytes));
        }
    }
    if (hash) {
        m_Digests.push_back(hash->HexDigest());
    }
}

std::vector<std::string> THashPipeline::Finish() {
    {
        const std::lock_guard lock(m_Mutex);
        m_Finished = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable()) {
        m_Thread.join();
    }
    return m_Digests;
}

} // namespace tw::diskio
