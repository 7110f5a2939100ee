#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tw::diskio {

/// SHA-256 (FIPS 180-4), fed piece by piece: the hash a saved file is recorded by. OpenSSL
/// computes it, with the processor's SHA instructions where it has them.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;
    void Add(std::span<const std::byte> bytes);
    /// The digest of everything added, as 64 lower-case hex digits. Ends the hash.
    [[nodiscard]] std::string HexDigest();

private:
    struct TContext;
    std::unique_ptr<TContext> m_Context;
};

/// SHA-256s of a run of files, computed one after the other on a thread of its own while
/// the caller writes the same bytes elsewhere: saving and hashing overlap, and the caller
/// waits only when it is more than a few MiB ahead.
class THashPipeline {
public:
    THashPipeline();
    ~THashPipeline();
    THashPipeline(const THashPipeline&) = delete;
    THashPipeline& operator=(const THashPipeline&) = delete;
    /// Starts the next file; its digest will be at this index of Finish's answer.
    size_t Begin();
    /// Hands a copy of the current file's next bytes to the hashing thread.
    void Add(std::span<const std::byte> bytes);
    /// Hands the first `used` bytes of buffer to the hashing thread without a copy.
    void Add(std::vector<std::byte>&& buffer, size_t used);
    /// A buffer of size bytes to read the next piece into: one the thread is done with, or a
    /// new one.
    [[nodiscard]] std::vector<std::byte> TakeBuffer(size_t size);
    /// Waits for the thread and gives the digest of every file begun, in order.
    [[nodiscard]] std::vector<std::string> Finish();

private:
    struct TPiece {
        bool StartsFile = false;
        std::vector<std::byte> Bytes;
    };
    void Work();
    void Push(TPiece piece);

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<TPiece> m_Pending;
    size_t m_PendingBytes = 0;
    std::vector<std::vector<std::byte>> m_Spare;
    size_t m_Files = 0;
    std::vector<std::string> m_Digests;
    bool m_Finished = false;
    std::thread m_Thread;
};

} // namespace tw::diskio
