/*
 * Checks the text lookup for DirectInput result codes and the exception that carries such a code.
 * Throw writes one entry to the log and then throws a pointer, which the catcher must release with
 * Delete. The log recorder is shared by the whole program, so it has to be cleared before each
 * throw whose entry is examined. The message an exception gives on request is shorter than its log
 * entry and is cut to the caller's buffer.
 */
#include "Inp/KInpDXErrorText.h"
#include "Inp/KInpException.h"

#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>
#include <string>

using namespace Karvo;

namespace
{

// Texts are compared to the last character, including the trailing spaces some of them have. Codes
// without an entry, among them 0, share one fallback text, so the lookup never yields null for
// them.
TEST(InpErrorText, TextsOfResultCodes)
{
    const struct
    {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0x8007001E, "Access to the input device has been lost. It must be reacquired. "},
        {0x8000000A, "Data is not yet available."},
        {0x80070015, "This object has not been initialized.  "},
        {0x800704DF, "This object is already initialized"},
        {0x8007000C, "The operation cannot be performed unless the device is acquired. "},
        {0x800700AA, "The operation cannot be performed while the device is acquired."},
        {0x80040207,
         "The device is not buffered. Set the DIPROP_BUFFERSIZE property to enable buffering."},
        {0, "Unknown Direct Input Error."},
        {1, "Unknown Direct Input Error."},
        {0x80070006, "Unknown Direct Input Error."},
    };
    for (const auto& c : cases)
    {
        // Result codes are signed in the interface, and those with the top bit set are negative
        // there; the table keeps them unsigned to stay readable in hex.
        EXPECT_STREQ(DirectInputErrorText(static_cast<int32_t>(c.code)), c.text)
            << std::hex << c.code;
    }
}

// The log names the platform error for each kind, even when it is 0. The message does so for kind
// 2 only and is otherwise just the kind's name. Codes are printed in lower-case hex without
// padding, so 0 stays a single digit.
TEST(InpException, ThrowLogsTheErrorTextForEveryKind)
{
    const struct
    {
        int kind;
        uint32_t error;
        const char* log;
        const char* message;
    } cases[] = {
        {0, 0x80070057,
         "KARVO: Input: *** Exception ***\nKARVO: Input: Error code 0 (None).\n"
         "KARVO: Input: DirectInput: 80070057 (An invalid parameter was passed to the returning "
         "function, or the object was not in a state that permitted the function to be called. "
         "This value is equal to the E_INVALIDARG standard COM return value. )\n",
         "None"},
        {2, 0x8007001E,
         "KARVO: Input: *** Exception ***\nKARVO: Input: Error code 2 (DirectInput).\n"
         "KARVO: Input: DirectInput: 8007001e (Access to the input device has been lost. It must "
         "be reacquired. )\n",
         "DirectInput: 8007001e (Access to the input device has been lost. It must be "
         "reacquired. )"},
        {3, 0,
         "KARVO: Input: *** Exception ***\nKARVO: Input: Error code 3 (Unable to load "
         "DirectInput).\nKARVO: Input: DirectInput: 0 (Unknown Direct Input Error.)\n",
         "Unable to load DirectInput"},
        {4, 0,
         "KARVO: Input: *** Exception ***\nKARVO: Input: Error code 4 (DirectInput is the wrong "
         "version).\nKARVO: Input: DirectInput: 0 (Unknown Direct Input Error.)\n",
         "DirectInput is the wrong version"},
    };
    for (const auto& c : cases)
    {
        LogRecorder::Instance().Clear();
        KInpException* thrown = nullptr;
        try
        {
            KInpException::Throw(c.kind, static_cast<int32_t>(c.error));
        }
        catch (KInpException* exception)
        {
            thrown = exception;
        }
        // Also catches a Throw that returns: thrown would still be null.
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->GetKind(), c.kind);
        EXPECT_EQ(thrown->GetPlatformError(), static_cast<int32_t>(c.error));
        EXPECT_EQ(thrown->GetPoolIndex(), 2);
        const std::vector<std::string> texts = LogRecorder::Instance().Texts();
        // The three lines of the log arrive as one text, not as three.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.log);
        char buffer[600];
        // Starts at a value other than 0 so that the check below proves GetErrorMessage wrote to
        // it.
        unsigned help = 99;
        EXPECT_TRUE(thrown->GetErrorMessage(buffer, sizeof buffer, &help));
        EXPECT_STREQ(buffer, c.message);
        EXPECT_EQ(help, 0u);
        thrown->Delete();
    }
}

TEST(InpException, MessageIsCutToTheBuffer)
{
    KInpException exception(KInpException::DirectInput, static_cast<int32_t>(0x8007001E));
    // Room for 11 characters and the terminator: "DirectInput: 8007001e ..." is cut right after
    // "DirectInput". Cutting still returns true, so a caller cannot tell from the result that text
    // is missing.
    char buffer[12];
    EXPECT_TRUE(exception.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "DirectInput");
    // With a size of 1 only the terminator fits.
    EXPECT_TRUE(exception.GetErrorMessage(buffer, 1));
    EXPECT_STREQ(buffer, "");
    // A kind outside the table reads as a generic error rather than past it.
    KInpException odd(17, 0);
    EXPECT_TRUE(odd.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Generic err");
    EXPECT_STREQ(odd.GetClassName(), "KInpException");
}

} // namespace
