/*
 * Checks that KSysFileReplacement exchanges a file as a whole or not at all. New contents are
 * written through File() into a temporary beside the target, and Commit puts that in place of the
 * old file; destroying the object without a commit removes the temporary. The tests work on files
 * in a temporary folder, while an installed test backend counts calls and makes chosen ones fail.
 */
#include "Sys/KSysFileException.h"
#include "Sys/KSysFileReplacement.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"
#include "ThrownCause.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Karvo;
using platform::system::Call;

namespace
{

class SysFileReplacement : public ::testing::Test
{
protected:
    SysFileReplacement() { folder.WriteFile("settings.ini", "old contents"); }

    std::string Target() const { return folder.Path("settings.ini"); }
    // Any file beside the target that the test did not make itself.
    bool TemporaryExists() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            if (name != "settings.ini" && name != "settings.ini.tmp")
                return true;
        }
        return false;
    }

    TempFolder folder;
    platform::system::TestSystemBackend backend;
    // Must come after the backend: members are destroyed in reverse order, so the installation
    // ends before the backend does.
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
    // One backend commit serves the whole replacement. The failure cases below show that it comes
    // before the old file is touched.
    EXPECT_EQ(backend.CallCount(Call::Commit), 1u);
}

TEST_F(SysFileReplacement, WithoutCommitTheOldFileStaysAndTheTemporaryGoes)
{
    {
        KSysFileReplacement replacement(Target().c_str());
        ASSERT_TRUE(replacement.Open());
        replacement.File().Write("half", 4);
    }
    // The replacement went out of scope without Commit, so its destructor had to clean up.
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
    // A failed commit or close counts as DiskFull even with EIO, since the new data may not have
    // reached the disk. Rename and mode failures get their cause from the errno.
    const Case cases[] = {
        {Call::Commit, EIO, KSysFileException::DiskFull},
        {Call::Close, ENOSPC, KSysFileException::DiskFull},
        {Call::Rename, EACCES, KSysFileException::AccessDenied},
        {Call::SetFileMode, EPERM, KSysFileException::AccessDenied},
    };
    for (const Case& failure : cases)
    {
        SCOPED_TRACE(static_cast<int>(failure.call));
        // Drops what the previous round set up, so that Open and Write of this round run
        // undisturbed.
        backend.ClearFailures();
        {
            KSysFileReplacement replacement(Target().c_str());
            ASSERT_TRUE(replacement.Open());
            replacement.File().Write("new", 3);
            // Set after Open and Write, so that the failure strikes inside Commit and not during
            // the preparation.
            backend.FailCall(failure.call, failure.error);
            int osError = 0;
            EXPECT_EQ(CauseThrownBy([&] { replacement.Commit(); }, &osError), failure.cause);
            EXPECT_EQ(osError, failure.error);
        }
        // Looked at after the replacement is destroyed, so the temporary may be removed by the
        // failed Commit or by the destructor.
        EXPECT_EQ(folder.ReadFile("settings.ini"), "old contents");
        EXPECT_FALSE(TemporaryExists());
    }
}

// A file that happens to carry the name an older build used for its temporary is nobody's
// scratch space.
TEST_F(SysFileReplacement, AFileOfTheTemporaryKindBesideTheTargetIsLeftAlone)
{
    folder.WriteFile("settings.ini.tmp", "somebody's notes");
    {
        // Both ways of ending are tried, abandoning here and committing below, because removing
        // and renaming could each destroy the foreign file.
        KSysFileReplacement abandoned(Target().c_str());
        ASSERT_TRUE(abandoned.Open());
        abandoned.File().Write("half", 4);
    }
    KSysFileReplacement replacement(Target().c_str());
    ASSERT_TRUE(replacement.Open());
    replacement.File().Write("new", 3);
    replacement.Commit();
    EXPECT_EQ(folder.ReadFile("settings.ini"), "new");
    EXPECT_EQ(folder.ReadFile("settings.ini.tmp"), "somebody's notes");
    EXPECT_FALSE(TemporaryExists());
}

TEST_F(SysFileReplacement, TwoReplacementsOfOneFileDoNotShareTheirTemporary)
{
    KSysFileReplacement first(Target().c_str());
    KSysFileReplacement second(Target().c_str());
    // Both are open at once. With a shared temporary the two texts would mix, or the second Commit
    // would find its file already renamed away. With separate ones the last commit wins.
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    first.File().Write("first", 5);
    second.File().Write("2nd", 3);
    first.Commit();
    EXPECT_EQ(folder.ReadFile("settings.ini"), "first");
    second.Commit();
    EXPECT_EQ(folder.ReadFile("settings.ini"), "2nd");
    EXPECT_FALSE(TemporaryExists());
}

// The new file has the permissions of the one it replaces, whatever the creation mask; a file
// that did not exist gets those of any new file.
TEST_F(SysFileReplacement, TheNewFileKeepsTheModeOfTheOldOne)
{
    // The mask belongs to the whole process, so it is fixed for known results and put back at the
    // end. A new file then gets 0666 & ~022 = 0644.
    const mode_t previousMask = ::umask(022);
    struct Case
    {
        bool exists;
        mode_t mode;     // of the old file
        mode_t expected; // of the new one
    };
    // 0664 shows that the mask is not applied to a kept mode, for that would give 0644. 0444 shows
    // that an old file without write permission can still be replaced.
    const Case cases[] = {
        {true, 0600, 0600}, {true, 0640, 0640}, {true, 0664, 0664},
        {true, 0755, 0755}, {true, 0444, 0444}, {false, 0, 0644},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Removes the file of the fixture or of the previous round. This works for a 0444 file
        // too, because deleting needs write permission on the folder, not on the file.
        std::filesystem::remove(Target());
        if (c.exists)
        {
            folder.WriteFile("settings.ini", "old");
            // Set with chmod because the mode given when a file is created is cut down by the
            // mask.
            ASSERT_EQ(::chmod(Target().c_str(), c.mode), 0);
        }
        KSysFileReplacement replacement(Target().c_str());
        ASSERT_TRUE(replacement.Open());
        replacement.File().Write("new", 3);
        replacement.Commit();
        struct stat info
        {
        };
        ASSERT_EQ(::stat(Target().c_str(), &info), 0);
        // st_mode also holds the file type, which the mask 0777 takes away.
        EXPECT_EQ(info.st_mode & 0777, c.expected);
        EXPECT_EQ(folder.ReadFile("settings.ini"), "new");
    }
    ::umask(previousMask);
}

TEST_F(SysFileReplacement, OpenFailsWhenTheTemporaryCannotBeMade)
{
    // The failure is reported by the return value, not by an exception, and the target stays as it
    // was.
    backend.FailCall(Call::Open, EACCES);
    KSysFileReplacement replacement(Target().c_str());
    EXPECT_FALSE(replacement.Open());
    EXPECT_EQ(folder.ReadFile("settings.ini"), "old contents");
}

} // namespace
