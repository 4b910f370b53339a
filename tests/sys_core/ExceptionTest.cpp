/*
 * Exercises exceptions that are thrown by pointer and disposed of with Delete. A subclass keeps a
 * count of its live instances in g_alive through its constructor and destructor; the first two
 * tests reset it and read it again after Delete to see whether the object is gone. The last test
 * takes the base class alone, for the result, help value and buffer contents of its message
 * function.
 */
#include "Sys/KSysException.h"
#include "Sys/KSysMemoryPools.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Karvo
{
namespace
{

int g_alive = 0;

class TestException : public KSysException
{
    KSYS_DECLARE_CLASS(TestException)

public:
    TestException() { ++g_alive; }
    ~TestException() override { --g_alive; }

    bool GetErrorMessage(char* buffer, std::size_t size, unsigned* help) const override
    {
        if (help)
            *help = 0;
        if (buffer && size)
        {
            // strncpy writes no terminator when the text fills the space, hence the explicit one
            // below. An 8-byte buffer gets the 7 characters "disk on" and then the zero.
            std::strncpy(buffer, "disk on fire", size - 1);
            buffer[size - 1] = '\0';
        }
        return true;
    }
};
KSYS_DEFINE_ABSTRACT_CLASS(TestException, KSysException)

TEST(SysCoreException, ThrownByPointerFromTheHeapAndDeleted)
{
    g_alive = 0;
    try
    {
        throw new TestException;
    }
    catch (KSysException* exception)
    {
        EXPECT_EQ(exception->GetPoolIndex(), kSysHeapPool);
        EXPECT_EQ(exception->GetRefCount(), 0);
        EXPECT_EQ(exception->GetAutoDelete(), 1);
        EXPECT_TRUE(exception->IsKindOf(KSYS_CLASS(KSysException)));
        EXPECT_STREQ(exception->GetClassName(), "TestException");
        char message[8];
        EXPECT_TRUE(exception->GetErrorMessage(message, sizeof(message)));
        EXPECT_STREQ(message, "disk on");
        exception->Delete();
    }
    EXPECT_EQ(g_alive, 0);
}

TEST(SysCoreException, DeleteLeavesItAliveWhenAutoDeleteIsOff)
{
    g_alive = 0;
    KSysException* exception = new TestException;
    exception->SetAutoDelete(0);
    exception->Delete();
    EXPECT_EQ(g_alive, 1);
    // The object is still owned by the test here; without switching auto-delete back on, the
    // second Delete would leave it alive too.
    exception->SetAutoDelete(1);
    exception->Delete();
    EXPECT_EQ(g_alive, 0);
}

TEST(SysCoreException, BaseMessageIsEmptyAndFalse)
{
    KSysException base;
    EXPECT_STREQ(base.GetClassName(), "KSysException");
    EXPECT_EQ(KSYS_CLASS(KSysException)->create, nullptr);

    char buffer[4] = {'x', 'y', 'z', '\0'};
    unsigned help = 77;
    // With size 0 the buffer must stay untouched, yet the help value is still cleared.
    EXPECT_FALSE(base.GetErrorMessage(buffer, 0, &help));
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(buffer[0], 'x');

    EXPECT_FALSE(base.GetErrorMessage(buffer, sizeof(buffer)));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_FALSE(base.GetErrorMessage(nullptr, 10, nullptr));
}

} // namespace
} // namespace Karvo
