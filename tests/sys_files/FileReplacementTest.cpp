#include "Sys/KSysFileException.h"
#include "Sys/KSysFileReplacement.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"
#include "ThrownCause.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Karvo;
using platform::system::Call;

namespace
{

class SysFileReplacement : public ::testing::Test
{
protected:
    SysFileReplacement() { folder.WriteFile("settings.ini", "old contents"); }

    std::string Target() const { return folder.Path("settings.ini"); }
    bool TemporaryExists() const { return std::filesystem::exists(Target() + ".tmp"); }

    TempFolder folder;
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed{backend};
};

TEST_F(SysFileReplacement, CommitReplacesTheOldFileWhole)
{
    KSysFileReplacement replacement(Target().c_str());
    ASSERT_TRUE(replacement.Open());
    replacement.File().Write("new", 3);
    replacement.Commit();

    EXPECT_EQ(folder.ReadFile("settings.ini"), "new");
    EXPECT_FALSE(TemporaryExists());
    EXPECT_EQ(backend.CallCount(Call::Commit), 1u);
}

TEST_F(SysFileReplacement, WithoutCommitTheOldFileStaysAndTheTemporaryGoes)
{
    {
        KSysFileReplacement replacement(Target().c_str());
        ASSERT_TRUE(replacement.Open());
        replacement.File().Write("half", 4);
    }
    EXPECT_EQ(folder.ReadFile("settings.ini"), "old contents");
    EXPECT_FALSE(TemporaryExists());
}

// Each step of the commit can fail; none may touch the old file or leave the temporary behind.
TEST_F(SysFileReplacement, AFailedCommitKeepsTheOldFile)
{
    struct Case
    {
        Call call;
        int error;
        int cause;
    };
    const Case cases[] = {
        {Call::Commit, EIO, KSysFileException::DiskFull},
        {Call::Close, ENOSPC, KSysFileException::DiskFull},
        {Call::Rename, EACCES, KSysFileException::AccessDenied},
    };
    for (const Case& failure : cases)
    {
        SCOPED_TRACE(static_cast<int>(failure.call));
        backend.ClearFailures();
        {
            KSysFileReplacement replacement(Target().c_str());
            ASSERT_TRUE(replacement.Open());
            replacement.File().Write("new", 3);
            backend.FailCall(failure.call, failure.error);
            int osError = 0;
            EXPECT_EQ(CauseThrownBy([&] { replacement.Commit(); }, &osError), failure.cause);
            EXPECT_EQ(osError, failure.error);
        }
        EXPECT_EQ(folder.ReadFile("settings.ini"), "old contents");
        EXPECT_FALSE(TemporaryExists());
    }
}

TEST_F(SysFileReplacement, OpenFailsWhenTheTemporaryCannotBeMade)
{
    backend.FailCall(Call::Open, EACCES);
    KSysFileReplacement replacement(Target().c_str());
    EXPECT_FALSE(replacement.Open());
    EXPECT_EQ(folder.ReadFile("settings.ini"), "old contents");
}

} // namespace
