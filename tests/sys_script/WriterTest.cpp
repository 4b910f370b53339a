/*
 * The tests write trees of script values to memory or to disk and compare the text, or load it
 * again and compare the trees. One sample tree with every kind of value serves both the layout
 * test and the round trip. Others fix the format of reals, also under a locale with a decimal
 * comma. The last two cover saving, which must replace the old file as a whole or leave it as it
 * was.
 */
#include "ScriptDescribe.h"
#include "ScriptTestSupport.h"

#include "Sys/KSysScript.h"
#include "Sys/KSysScriptWriter.h"
#include "platform/system/TestSystemBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Karvo;
using ScriptTest::Contents;
using ScriptTest::Describe;
using ScriptTest::DescribeChildren;
using ScriptTest::InputFile;
using ScriptTest::ReadFile;
using ScriptTest::WriteFile;

namespace
{

// The name of the one file in a folder, or "" when it holds none or more than one.
std::string OnlyFileIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A left-over second file therefore gives "", which fails a comparison with the expected name.
    return names.size() == 1 ? names.front() : std::string();
}

std::string Write(const KSysScriptValue& table)
{
    // The writer fills a file in memory, so the layout can be checked without touching the disk.
    KSysMemFile file;
    KSysScriptWriter(file).WriteTable(table);
    return Contents(file);
}

KSysScriptValue* AddNamed(KSysScriptValue& table, const char* name)
{
    KSysScriptValue* child = table.AddChild();
    child->SetName(name);
    return child;
}

// One value of every kind, nested tables included.
void FillEveryKind(KSysScriptValue& root)
{
    AddNamed(root, "Int")->SetInt(-7);
    AddNamed(root, "Real")->SetReal(0.5f);
    // Holds a quote, a backslash and a line feed, the characters that have to be escaped to be
    // read back as one string.
    AddNamed(root, "Text")->SetString("say \"hi\"\\path\nnext");
    // The bytes include 0x00 and values above 0x7F, which go wrong if a byte loses its leading
    // zero or is taken as signed.
    const uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    AddNamed(root, "Blob")->SetBlob(bytes, sizeof(bytes));
    // A child without a name, which is written as a bare value with no equals sign.
    root.AddChild()->SetInt(3);
    KSysScriptValue* table = AddNamed(root, "Table");
    AddNamed(*table, "Inner")->SetInt(1);
    KSysScriptValue* deeper = AddNamed(*table, "Deeper");
    deeper->AddChild()->SetString("x");
    deeper->AddChild()->SetReal(-2.0f);
    AddNamed(*table, "Empty")->SetTable();
}

// Entries of the root end with a line feed alone, while those of a nested table are parted by
// commas with none after the last. Each level indents by four spaces, and the name of a table is
// followed by an equals sign and a space before the line ends.
const char* const kEveryKindText = "Int = -7\n"
                                   "Real = 0.500000\n"
                                   "Text = \"say \\\"hi\\\"\\\\path\\nnext\"\n"
                                   "Blob = [\"007FA5FF\"]\n"
                                   "3\n"
                                   "Table = \n"
                                   "{\n"
                                   "    Inner = 1,\n"
                                   "    Deeper = \n"
                                   "    {\n"
                                   "        \"x\",\n"
                                   "        -2.000000\n"
                                   "    },\n"
                                   "    Empty = \n"
                                   "    {\n"
                                   "    }\n"
                                   "}\n";

} // namespace

TEST(SysScriptWriter, Layout)
{
    KSysScriptValue root;
    root.SetTable();
    FillEveryKind(root);
    EXPECT_EQ(Write(root), kEveryKindText);
}

TEST(SysScriptWriter, EveryKindReadsBackAsWritten)
{
    KSysScriptValue root;
    root.SetTable();
    FillEveryKind(root);
    InputFile file(Write(root));
    KSysScript script;
    script.LoadFromFile(file.Get());
    // The trees are compared by description, which covers names, kinds, values and order in one
    // go.
    EXPECT_EQ(DescribeChildren(script.GetRoot()), DescribeChildren(root));
    // The string is also compared directly, so the check of its escapes does not depend on how a
    // description prints them.
    EXPECT_STREQ(script.GetRoot().FindChild("Text")->GetString(), "say \"hi\"\\path\nnext");
}

TEST(SysScriptWriter, RealsKeepSixDecimals)
{
    KSysScriptValue root;
    root.SetTable();
    root.AddChild()->SetReal(1.0f / 3.0f);
    // A float holds this number exactly, so the six decimals show .750000 without rounding noise.
    root.AddChild()->SetReal(123456.75f);
    EXPECT_EQ(Write(root), "0.333333\n123456.750000\n");
}

namespace
{

// Switches LC_NUMERIC to a locale whose decimal point is a comma, compiling one into folder when
// none is installed; false when neither works.
bool UseDecimalCommaLocale(const std::string& folder)
{
    // A failed setlocale() returns null and leaves the current locale as it was, so trying is
    // harmless.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return true;
    // The folder is put in single quotes so that a path with spaces stays one argument, and the
    // output of the tool is discarded.
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    // LOCPATH tells the C library where to look for compiled locales. It is needed for the one
    // call below and removed right after it, whether or not the switch worked.
    setenv("LOCPATH", folder.c_str(), 1);
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return switched;
}

} // namespace

TEST(SysScriptWriter, NumbersIgnoreTheUserLocale)
{
    ScriptTest::TemporaryFolder folder;
    if (!UseDecimalCommaLocale(folder.Path()))
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    // Printing through the C library proves that the comma locale is in force. Without this check
    // the test would pass even if the locale had no effect.
    char printed[32];
    std::snprintf(printed, sizeof(printed), "%f", 0.5);
    KSysScriptValue root;
    root.SetTable();
    root.AddChild()->SetReal(0.5f);
    const std::string written = Write(root);
    InputFile file(std::string("A = 2.5"));
    // Loading is the other half: a parser that follows the locale would stop at the point in "2.5"
    // and read 2.
    KSysScript script;
    script.LoadFromFile(file.Get());
    // The locale belongs to the whole process, so it is put back before any check can fail and
    // before other tests run. The results were gathered above for that reason.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(printed, "0,500000");
    EXPECT_EQ(written, "0.500000\n");
    EXPECT_EQ(Describe(*script.GetRoot().GetChild(0)), "2.5f");
}

TEST(SysScriptWriter, SaveReplacesTheFileWhole)
{
    ScriptTest::TemporaryFolder folder;
    ScriptTest::WorkingFolder inside(folder.Path());
    ASSERT_TRUE(inside.Ok());
    // Longer than the new text, so writing over the old file without cutting it would leave a
    // visible tail.
    WriteFile("out.txt", "old contents that are longer than the new ones\n");
    KSysScript script;
    script.SetInt("S", "K", 5);
    ASSERT_TRUE(script.Save("out.txt"));
    EXPECT_EQ(ReadFile("out.txt"), "S = \n{\n    K = 5\n}\n");
    // The temporary file must be gone after a successful save, having taken the place of the old
    // one.
    EXPECT_FALSE(std::filesystem::exists("out.txt.tmp"));
}

TEST(SysScriptWriter, FailedSaveKeepsTheOldFileAndDropsTheTemporary)
{
    using platform::system::Call;
    // The steps of a save that can fail once the temporary file is open.
    struct Case
    {
        const char* name;
        Call failing;
    } cases[] = {
        {"write", Call::Write},
        {"commit", Call::Commit},
        {"close", Call::Close},
        {"rename", Call::Rename},
    };
    ScriptTest::TemporaryFolder folder;
    ScriptTest::WorkingFolder inside(folder.Path());
    ASSERT_TRUE(inside.Ok());
    KSysScript script;
    script.SetInt("S", "K", 5);
    for (const Case& test : cases)
    {
        WriteFile("out.txt", "old\n");
        // A new backend per case keeps the failure set for one step from reaching the next case.
        platform::system::TestSystemBackend backend;
        platform::system::ScopedBackend installed(backend);
        backend.FailCall(test.failing, EIO);
        EXPECT_FALSE(script.Save("out.txt")) << test.name;
        EXPECT_EQ(ReadFile("out.txt"), "old\n") << test.name;
        // Gives "" if a temporary file was left next to the old one, whatever its name.
        EXPECT_EQ(OnlyFileIn("."), "out.txt") << test.name;
    }

    // No temporary file can be made.
    platform::system::TestSystemBackend backend;
    platform::system::ScopedBackend installed(backend);
    // Here the save fails at its first step, before anything is written.
    backend.FailCall(Call::Open, EACCES);
    EXPECT_FALSE(script.Save("out.txt"));
    EXPECT_EQ(ReadFile("out.txt"), "old\n");
}
