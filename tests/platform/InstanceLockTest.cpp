/*
 * Checks how a guard name becomes a lock file that one holder at a time can have. FileName makes
 * the name fit for a file, Folder picks the directory from the environment, and Acquire reports
 * whether the lock was taken, is held elsewhere or is unavailable. The tests that reach the folder
 * set the environment through ScopedEnvironment first, so that they work inside their own
 * TempFolder.
 */
#include "platform/system/InstanceLock.h"
#include "platform/system/TestSystemBackend.h"

#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::system;

namespace
{

TEST(PlatformInstanceLock, FileNameReplacesWhatCannotStandInAFileName)
{
    // Slashes, backslashes, tabs and newlines each become one underscore, while spaces and dots
    // stay. In the third case the newline's underscore stands next to the one already there.
    const struct
    {
        const char* guard;
        const char* file;
    } cases[] = {
        {"Daubrix_Map", "Daubrix_Map.lock"},
        {"A/B\\C_Map", "A_B_C_Map.lock"},
        {"Tab\there\n_Map", "Tab_here__Map.lock"},
        {"Daubrix 1.0.0.3_Map", "Daubrix 1.0.0.3_Map.lock"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(InstanceLock::FileName(entry.guard), entry.file) << entry.guard;
}

TEST(PlatformInstanceLock, FolderIsTheRuntimeFolderOrAPrivateOneUnderTheTemporaryFolder)
{
    TempFolder folder;
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path("run").c_str());
        // Nothing has created run, so the runtime folder is returned as given, without a look at
        // the disk.
        EXPECT_EQ(InstanceLock::Folder(), folder.Path("run"));
    }
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", "");
    ScopedEnvironment temporary("TMPDIR", folder.Path().c_str());
    // The user id keeps users who share one temporary folder apart.
    const std::string own = folder.Path("daubrix-" + std::to_string(getuid()));
    EXPECT_EQ(InstanceLock::Folder(), own);
    struct stat info
    {
    };
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder that others may write is refused.
    chmod(own.c_str(), 0777);
    EXPECT_EQ(InstanceLock::Folder(), "");
}

TEST(PlatformInstanceLock, ASecondHolderIsRefusedUntilTheFirstReleases)
{
    TempFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    InstanceLock first;
    InstanceLock second;
    EXPECT_EQ(first.Acquire("Daubrix_Map"), InstanceLockResult::Acquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Daubrix_Map.lock")));
    // Both objects live in one process, so the lock must also hold between objects and not just
    // between processes.
    EXPECT_EQ(second.Acquire("Daubrix_Map"), InstanceLockResult::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.Acquire("Other_Map"), InstanceLockResult::Acquired);
    first.Release();
    // second still holds Other_Map here, and taking another guard must work all the same.
    EXPECT_EQ(second.Acquire("Daubrix_Map"), InstanceLockResult::Acquired);
}

TEST(PlatformInstanceLock, ALockFileThatCannotBeMadeIsUnavailable)
{
    TempFolder folder;
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path("missing").c_str());
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire("Daubrix_Map"), InstanceLockResult::Unavailable);
    }
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path().c_str());
    TestSystemBackend backend;
    // The lock opens its file through Backend(), so the failure reaches it only while this backend
    // is installed.
    ScopedBackend installed(backend);
    backend.FailCall(Call::Open, EACCES);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("Daubrix_Map"), InstanceLockResult::Unavailable);
    EXPECT_FALSE(lock.IsHeld());
}

} // namespace
