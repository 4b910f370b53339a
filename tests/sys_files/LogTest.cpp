/*
 * Checks how a logged text is formatted, cut to length and handed to debug output, sinks and the
 * log file. The fixture empties the process-wide recorder before a test and detaches the log file
 * after it, because both outlive the test. Its test backend keeps the debug texts and can make a
 * file write fail.
 */
#include "Sys/KSysFile.h"
#include "Sys/KSysFileException.h"
#include "Sys/KSysLog.h"

#include "platform/system/TestSystemBackend.h"

#include "../platform/TempFolder.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

using namespace Karvo;

namespace
{

int g_secondSinkCalls = 0;

void CountingSink(const char*)
{
    ++g_secondSinkCalls;
}

class SysLog : public ::testing::Test
{
protected:
    void SetUp() override { LogRecorder::Instance().Clear(); }
    void TearDown() override { KSysLogSetFile(nullptr); }

    TempFolder folder;
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed{backend};
};

TEST_F(SysLog, TextsGoUnchangedToDebugOutputAndSinks)
{
    KSysLog("KARVO: Video: %d modes", 3);
    KSysLog("APP: %s\n", "done");
    EXPECT_EQ(LogRecorder::Instance().Texts(),
              (std::vector<std::string>{"KARVO: Video: 3 modes", "APP: done\n"}));
    EXPECT_EQ(backend.DebugTexts(), LogRecorder::Instance().Texts());
}

TEST_F(SysLog, SinkRegisteredTwiceIsCalledOnce)
{
    KSysLogAddSink(&CountingSink);
    KSysLogAddSink(&CountingSink);
    // Once registered, the sink also hears the texts of other tests, so counting starts here.
    g_secondSinkCalls = 0;
    KSysLog("one\n");
    KSysLog("two\n");
    EXPECT_EQ(g_secondSinkCalls, 2);
    EXPECT_EQ(LogRecorder::Instance().Texts().size(), 2u);
}

TEST_F(SysLog, LogFileReceivesTheTextsWithoutTheirZero)
{
    KSysFile file(folder.Path("Daubrix.log").c_str(), 0x1001);
    KSysLogSetFile(&file);
    KSysLog("first part, ");
    KSysLog("same line\n");
    // If the terminating zero were written too, this empty text would add a zero byte to the file.
    KSysLog("%s", "");
    KSysLogSetFile(nullptr);
    KSysLog("not in the file\n");
    file.Close();
    EXPECT_EQ(folder.ReadFile("Daubrix.log"), "first part, same line\n");
    EXPECT_EQ(LogRecorder::Instance().Texts().back(), "not in the file\n");
}

TEST_F(SysLog, LongTextsAreCutKeepingTheirLineEnd)
{
    const std::string body(600, 'a');
    // A text holds at most 511 characters. Cut with a line feed at its end, it keeps 510 letters
    // and the line feed; without one it keeps 511 letters. 510 letters and a line feed just fit.
    KSysLog("%s\n", body.c_str());
    KSysLog("%s", body.c_str());
    KSysLog("%s\n", std::string(510, 'b').c_str());
    const std::vector<std::string> texts = LogRecorder::Instance().Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], std::string(510, 'a') + "\n");
    EXPECT_EQ(texts[1], std::string(511, 'a'));
    EXPECT_EQ(texts[2], std::string(510, 'b') + "\n");
}

TEST_F(SysLog, FailingLogFileThrowsToTheCaller)
{
    KSysFile file(folder.Path("Daubrix.log").c_str(), 0x1001);
    KSysLogSetFile(&file);
    // Only the next write fails, which is why "kept" reaches the file although it stayed attached
    // throughout.
    backend.FailCall(platform::system::Call::Write, ENOSPC);
    try
    {
        KSysLog("lost\n");
        FAIL();
    }
    catch (KSysFileException* exception)
    {
        // The exception is thrown as a pointer, so the handler has to dispose of it.
        exception->Delete();
    }
    KSysLog("kept\n");
    KSysLogSetFile(nullptr);
    file.Close();
    EXPECT_EQ(folder.ReadFile("Daubrix.log"), "kept\n");
}

} // namespace
