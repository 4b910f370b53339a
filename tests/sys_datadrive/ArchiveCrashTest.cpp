// A writer that dies while it adds members to an archive must never cost the members already in
// it. A child process does the writing and is killed at each of its writes in turn; the archive
// is then opened afresh and every old member must read back as it was.

#include "ArchiveTestSupport.h"

#include "Sys/KSysDDRVArchive.h"
#include "Sys/KSysDataFile.h"

#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace Karvo;
using namespace DataDriveTest;

namespace
{

constexpr uint64_t Stamp = 0x01D0000000000002ull;
constexpr size_t kHeaderBytes = KSysDDRVArchive::HeaderSize;

// How the child stops at its chosen write.
enum class Stop
{
    BeforeTheWrite, // none of its bytes reach the file
    HalfWay,        // the first half of them does
};

// Passes everything to the real system, except that the chosen write (counted from 1) stops half
// way or before it starts, tells the parent and waits to be killed. A write no larger than the
// header is done by the system whole or not at all, so it is never cut.
class StallingBackend : public platform::system::TestSystemBackend
{
public:
    StallingBackend(int stallAt, Stop stop, int signalHandle)
        : m_stallAt(stallAt), m_stop(stop), m_signal(signalHandle)
    {
    }

    int64_t Write(int fd, const void* buffer, size_t count) override
    {
        if (++m_writes == m_stallAt)
        {
            if (m_stop == Stop::HalfWay && count > kHeaderBytes)
            {
                platform::system::RealBackend().Write(fd, buffer, count / 2);
            }
            const char stalled = 1;
            [[maybe_unused]] const ssize_t told = ::write(m_signal, &stalled, 1);
            for (;;)
            {
                ::pause();
            }
        }
        return TestSystemBackend::Write(fd, buffer, count);
    }

private:
    int m_stallAt;
    Stop m_stop;
    int m_signal;
    int m_writes = 0;
};

// The child's work: two new members, one of them replacing an old one, then the close.
[[noreturn]] void AddMembers(const std::string& path, int stallAt, Stop stop, int signalHandle)
{
    StallingBackend backend(stallAt, stop, signalHandle);
    platform::system::ScopedBackend scoped(backend);
    KSysDDRVArchive archive(20);
    if (!archive.Open(path.c_str(), KSysDDRVArchive::ModeWrite))
    {
        std::_Exit(2);
    }
    const Bytes big = Pattern(3000, 40);
    KSysDataFile file;
    if (!archive.OpenMemberForWrite("new.bin", &file, &Stamp))
    {
        std::_Exit(3);
    }
    for (size_t at = 0; at < big.size(); at += 1000)
    {
        file.Write(big.data() + at, 1000);
    }
    file.Close();
    if (!archive.OpenMemberForWrite("a.txt", &file, &Stamp))
    {
        std::_Exit(4);
    }
    file.Write("replaced", 8);
    file.Close();
    archive.Close();
    std::_Exit(0);
}

struct ChildEnd
{
    bool stalled; // killed at its write
    int status;   // as waitpid gave it
};

ChildEnd RunChild(const std::string& path, int stallAt, Stop stop)
{
    int pipeHandles[2];
    if (::pipe(pipeHandles) != 0)
    {
        ADD_FAILURE() << "no pipe";
        return {false, -1};
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(pipeHandles[0]);
        AddMembers(path, stallAt, stop, pipeHandles[1]);
    }
    ::close(pipeHandles[1]);
    char stalled = 0;
    const bool killed = ::read(pipeHandles[0], &stalled, 1) == 1;
    ::close(pipeHandles[0]);
    if (killed)
    {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {killed, status};
}

const std::vector<Member> kOldMembers = {
    {"a.txt", Pattern(100, 1)},
    {"b.bin", Pattern(700, 2)},
    {"c", Pattern(1, 3)},
};

void ExpectMembers(const std::string& path, const std::vector<Member>& members)
{
    KSysDDRVArchive archive(20);
    ASSERT_TRUE(archive.Open(path.c_str(), KSysDDRVArchive::ModeWrite));
    for (const Member& member : members)
    {
        Bytes data;
        EXPECT_TRUE(ReadMember(archive, member.name.c_str(), data)) << member.name;
        EXPECT_EQ(data, member.data) << member.name;
    }
}

TEST(DDRVArchiveCrash, AWriterKilledAtAnyWriteLeavesEveryOldMemberReadable)
{
    TempFolder folder;
    const std::string path = folder / "level.ddrv";
    WriteArchive(path, kOldMembers, Stamp);
    const Bytes original = ReadFileBytes(path);

    int completedAt = 0;
    for (int stallAt = 1; completedAt == 0 && stallAt < 50; ++stallAt)
    {
        for (Stop stop : {Stop::BeforeTheWrite, Stop::HalfWay})
        {
            SCOPED_TRACE("write " + std::to_string(stallAt) +
                         (stop == Stop::HalfWay ? ", half of it" : ", none of it"));
            WriteFileBytes(path, original);
            const ChildEnd end = RunChild(path, stallAt, stop);
            if (!end.stalled)
            {
                ASSERT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
                completedAt = stallAt;
                break;
            }
            ExpectMembers(path, kOldMembers);
        }
    }
    // Three writes of the new member, one of the replacement, the directory, the header.
    EXPECT_EQ(completedAt, 7);
    ExpectMembers(path, {{"a.txt", Bytes{'r', 'e', 'p', 'l', 'a', 'c', 'e', 'd'}},
                         kOldMembers[1],
                         kOldMembers[2],
                         {"new.bin", Pattern(3000, 40)}});
}

} // namespace
