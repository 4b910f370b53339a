#pragma once

#include "Sys/KSysFile.h"

#include <cstdint>

namespace Karvo
{

class KSysDataDrive;
class KSysDDRVArchive;
struct KSysDDRVEntry;

// A file whose bytes are one member of a DDRV archive, opened by name through a data drive.
// Opening with OpenCreate writes the member (new or replaced); any other open reads it. Every
// operation but Close, Abort, Flush and SetLength throws InvalidFile while the file is not open.
class KSysDataFile : public KSysFile
{
    KSYS_DECLARE_CLASS(KSysDataFile)

public:
    static constexpr uint32_t ModeRead = 1;
    static constexpr uint32_t ModeWrite = 2;

    KSysDataFile();
    ~KSysDataFile() override;

    // The drive to open through from now on; null is refused.
    bool SetDataDrive(KSysDataDrive* drive);

    int32_t GetPosition() const override;
    // The error record is not filled.
    bool Open(const char* name, uint32_t flags, KSysFileException* error = nullptr) override;
    KSysFile* Duplicate() override;
    int32_t Seek(int32_t offset, int origin) override;
    void SetLength(uint32_t) override {}
    int32_t GetLength() override;
    // Bytes read from the member, never past its end.
    uint32_t Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;
    void Abort() override {}
    void Flush() override {}
    void Close() override;

    bool IsOpen() const { return m_open; }

private:
    friend class KSysDDRVArchive;

    void CheckOpen() const;
    KSysDDRVArchive* CreateArchive(const char* name, char* path, char* member);
    void AttachToArchive(KSysDDRVArchive* archive, KSysDDRVEntry* entry, uint32_t mode);
    void DetachFromArchive();

    bool m_open = false;
    KSysDDRVEntry* m_entry = nullptr;
    uint32_t m_position = 0;
    uint32_t m_mode = 0;
    KSysDDRVArchive* m_archive = nullptr;
    KSysDataDrive* m_dataDrive;
};

} // namespace Karvo
