#pragma once

#include "platform/device_table.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

namespace tw::platform::w9x {

/// The 9x-family services, emulated in-process over a session's device table: the system
/// device VWIN32 (services 1, 2, 4 and 6) and the two driver files INT13EXT.VXD (services 2,
/// 4) and INT2F.VXD (services 1, 2). Packets and register blocks are byte-exact; their 32-bit
/// address fields carry tokens from TBufferToken, which the emulation maps back to buffers.
using THandle = int;
constexpr THandle InvalidHandleValue = -1;

constexpr uint32_t FileFlagDeleteOnClose = 0x04000000u;

constexpr uint32_t Vwin32DiocDosIoctl = 1;
constexpr uint32_t Vwin32DiocDosInt25 = 2;
constexpr uint32_t Vwin32DiocDosInt13 = 4;
constexpr uint32_t Vwin32DiocDosDriveInfo = 6;

/// The register block of the VWIN32 calls (28 bytes, in this order).
struct TDiocRegisters {
    uint32_t EBX = 0;
    uint32_t EDX = 0;
    uint32_t ECX = 0;
    uint32_t EAX = 0;
    uint32_t EDI = 0;
    uint32_t ESI = 0;
    uint32_t Flags = 0;
};
static_assert(sizeof(TDiocRegisters) == 28);
constexpr uint32_t CarryFlag = 1;

class TServices;

/// Lends a buffer a 32-bit address of the services for the lifetime of the token.
class TBufferToken {
public:
    TBufferToken(TServices& services, std::span<std::byte> buffer);
    ~TBufferToken();
    TBufferToken(const TBufferToken&) = delete;
    TBufferToken& operator=(const TBufferToken&) = delete;
    [[nodiscard]] uint32_t Address() const { return m_Address; }

private:
    TServices& m_Services;
    uint32_t m_Address;
};

/// The 9x services of one device table: their handles, the buffers lent to them, and the
/// sources their drivers keep open.
class TServices {
public:
    /// The drivers named in TARNWELL_FAIL_DRIVERS="INT13EXT.VXD,INT2F.VXD" fail to load.
    explicit TServices(const TDeviceTable& table);
    TServices(const TServices&) = delete;
    TServices& operator=(const TServices&) = delete;

    /// CreateFileA on `\\.\vwin32`, `\\.\INT13EXT.VXD` or `\\.\INT2F.VXD`.
    THandle CreateFileA(const std::string& path, uint32_t access, uint32_t share,
                        uint32_t disposition, uint32_t flags);
    bool CloseHandle(THandle handle);
    /// Unloads a dynamically loaded driver (`\\.\INT13EXT`).
    bool DeleteFileA(const std::string& path);
    /// DeviceIoControl on a VWIN32 or driver handle. Nonzero (true) on success.
    bool DeviceIoControl(THandle handle, uint32_t code, void* in, uint32_t inSize, void* out,
                         uint32_t outSize, uint32_t* bytesReturned);

    /// Makes the named driver ("INT13EXT.VXD", "INT2F.VXD" or "VWIN32") fail to load.
    void SetDriverLoadFails(const std::string& name, bool fails);
    /// Number of driver-service calls made so far (tests count per-sector calls).
    [[nodiscard]] uint64_t ServiceCallCount() const { return m_ServiceCalls; }

private:
    friend class TBufferToken;
    enum class TService : uint8_t { Vwin32, Int13Ext, Int2f };

    uint32_t Lend(std::span<std::byte> buffer);
    void Return(uint32_t address);
    [[nodiscard]] std::span<std::byte> Resolve(uint32_t address, size_t needed) const;
    /// Reads whole sectors of an entry. The source of each entry stays open between calls,
    /// as a loaded driver keeps its device.
    bool ReadEntry(const TDeviceEntry& entry, uint64_t sector, uint32_t sectorBytes,
                   std::span<std::byte> out);
    void Int13(TDiocRegisters& r) const;
    void DosIoctl(TDiocRegisters& r) const;
    bool AbsoluteRead(uint8_t letterNumber, uint32_t packetAddress);
    bool Vwin32Call(uint32_t code, TDiocRegisters& r);
    bool Int13ExtCall(uint32_t code, std::byte* packet, uint32_t size);
    bool Int2fCall(uint32_t code, std::byte* in, uint32_t inSize, std::byte* out, uint32_t outSize);

    const TDeviceTable& m_Table;
    std::map<THandle, TService> m_Handles;
    THandle m_NextHandle = 1000;
    uint64_t m_ServiceCalls = 0;
    std::map<uint32_t, std::span<std::byte>> m_Buffers;
    uint32_t m_NextAddress = 0x00410000;
    std::set<std::string> m_FailingDrivers;
    std::map<std::string, std::shared_ptr<TByteSource>> m_Sources;
};

} // namespace tw::platform::w9x
