/*
 * Feeds script text to KSysScript and compares the resulting value tree, flattened to one line by
 * DescribeChildren, and the captured log with what is expected. Syntax errors go to the log while
 * loading carries on, so many cases check both the tree that remains and the message. Further
 * tests cover the bounds on table nesting, include depth and copying by name, loading into a table
 * other than the root, and includes found relative to the test folder.
 */
#include "ScriptDescribe.h"
#include "ScriptTestSupport.h"
#include "TreePaths.h"

#include "Sys/KSysScript.h"
#include "Sys/KSysScriptParser.h"

#include <gtest/gtest.h>

#include <string>

using namespace Karvo;
using ScriptTest::DescribeChildren;
using ScriptTest::ExpectLogged;
using ScriptTest::InputFile;
using ScriptTest::LogCapture;

namespace
{

struct ParseCase
{
    const char* name;
    std::string input;
    std::string root;             // the root table as Describe gives it
    const char* logged = nullptr; // a text the log must hold; none: nothing may be logged
};

std::string Parse(const std::string& text)
{
    InputFile file(text);
    KSysScript script;
    // Loading succeeds even for text with syntax errors; those show up only in the log and in the
    // tree.
    EXPECT_TRUE(script.LoadFromFile(file.Get()));
    return DescribeChildren(script.GetRoot());
}

void ExpectParse(const ParseCase& test)
{
    // Must come before Parse: the constructor clears the shared log buffer, so messages from the
    // case before do not count.
    LogCapture log;
    EXPECT_EQ(Parse(test.input), test.root) << test.name;
    ExpectLogged(log, test.logged, test.name);
}

} // namespace

TEST(SysScriptParser, Values)
{
    // With FLAG 8, 3 | 4 | FLAG gives 15; an unknown operand is left out, so 1 | NOPE | 4 gives 5.
    // A missing hex digit is filled with 0, ABC becoming AB C0. A repeated #define overwrites its
    // entry in place, while an enum appends a second Red beside the old one. Enum numbering
    // continues from an explicit value, so Blue after Green = 5 is 6.
    const ParseCase cases[] = {
        {"hex either case", "A = 0x1F\nB = 0x1f", "A=31, B=31"},
        {"or chain with a define", "#define FLAG 8\nA = 3 | 4 | FLAG", "FLAG=8, A=15"},
        {"or chain ends before a name", "A = 1 | 2 B = 3", "A=3, B=3"},
        {"strings joined", "A = \"ab\" + \"cd\"", "A=\"abcd\""},
        {"string joined with a define", "#define S \"x\"\nA = \"a\" + S + \"b\"",
         "S=\"x\", A=\"axb\""},
        {"escaped code", "A = \"\\65x\"", "A=\"Ax\""},
        {"real", "A = -.5\nB = 2.25", "A=-0.5f, B=2.25f"},
        {"point cannot start a value", "A = .5", "A=0, 5", "Expecting a table at line 1"},
        {"unnamed values", "1, \"two\" 3.5", "1, \"two\", 3.5f"},
        {"leading commas", ", A = 1, B = 2", "A=1, B=2"},
        {"only one comma is skipped", "A = 1,, B = 2", "A=1, 0, B=2", "Expecting a table"},
        {"string as a name", "\"my key\" = 7", "my key=7"},
        {"table", "T = { A = 1, B = { C = \"x\" }, 2 }", "T={A=1, B={C=\"x\"}, 2}"},
        {"empty table", "T = { }", "T={}"},
        {"blob", "A = [\"0aFf\"]", "A=[0AFF]"},
        {"empty blob", "A = [\"\"]", "A=[]"},
        {"blob with odd digits", "A = [\"ABC\"]", "A=[ABC0]", "Missing a hex digit at line 1"},
        {"blob without string goes on after the bracket", "A = [ 5 ]\nB = 1", "5, 0, B=1",
         "Expecting a hex string"},
        {"blob without anything", "A = [ ]\nB = 1", "B=1", "Expecting a hex string"},
        {"blob with bad digits", "A = [\"0G\"]\nB = 1", "B=1", "Expecting a hex string"},
        {"blob without bracket", "A = [\"01\" B = 1", "A=[01], B=1", "Expecting a closing ]"},
        {"blob cut by the end", "A = [", "", "Expecting a closing ] at line 1, column 6\n"},
        {"identifier copies a value", "#define V { X = 1 }\nA = V", "V={X=1}, A={X=1}"},
        {"identifier copy continues an or chain", "#define V 1\nA = V | 2", "V=1, A=3"},
        {"identifier lookup ignores case", "#define flag 8\nA = FLAG", "flag=8, A=8"},
        {"unknown identifier drops its entry", "A = 1\nB = NOPE\nC = 2", "A=1, C=2",
         "ERROR: Script : Unable to find identifier NOPE at line 2, column 8\n"},
        {"unknown operand is skipped", "A = 1 | NOPE | 4", "A=5", "Unable to find identifier NOPE"},
        {"expecting a table keeps 0", "A = )\nB = 2", "A=0, B=2",
         "ERROR: Script : Expecting a table at line 1, column 5\n"},
        {"value cut by the end", "A = 1\nB =", "A=1",
         "ERROR: Script : Expecting a table at line 2, column 4\n"},
        {"brace ends the table", "T = { A = } B = 2", "T={}, B=2", "Expecting a table"},
        {"brace ends the root", "A = 1 } B = 2", "A=1"},
        {"table cut by the end", "A = 1\nT = { B = 2", "A=1"},
        {"define replaces", "#define X 1\nY = 0\n#define X 2", "X=2, Y=0"},
        {"define adds to the root only", "T = { #define K 1\nA = K }", "T={A=1}, K=1"},
        {"define replacing the entry being read", "X = { #define X 5\n}", "X={}"},
        {"directives are case-sensitive", "#Define X 1", "1", "Unable to find identifier Define"},
        {"other word after hash", "#Name = 3", "Name=3"},
        {"enum numbering", "enum Colours { Red, Green = 5, Blue };", "Red=0, Green=5, Blue=6"},
        {"enum appends", "Red = 9\nenum E { Red };", "Red=9, Red=0"},
        {"enum is case-sensitive", "Enum = 1", "Enum=1"},
        {"enum without semicolon", "enum E { A } B = 1", "A=0, B=1",
         "ERROR: Script : Expecting closing semicolon for enum E\n"},
        {"enum cut by the end", "enum E { A, B", "A=0, B=1",
         "ERROR: Script : End of file found in enum E\n"},
        {"comment on the last line", "A = 1 // last", "A=1"},
    };
    for (const ParseCase& test : cases)
        ExpectParse(test);
}

TEST(SysScriptParser, TablesDeeperThanTheBoundAreSkipped)
{
    // Six levels more than the bound, with each brace closed again, so the parser must skip the
    // excess in balance to reach B.
    const int depth = KSysScriptParser::kMaxTableDepth + 6;
    std::string input = "A = ";
    for (int level = 0; level < depth; ++level)
        input += "{ ";
    for (int level = 0; level < depth; ++level)
        input += "} ";
    input += "B = 1";
    LogCapture log;
    InputFile file(input);
    KSysScript script;
    script.LoadFromFile(file.Get());
    // One message covers the whole skipped part, not one for each level too many.
    EXPECT_EQ(log.Count("Tables nested deeper than 64"), 1) << log.Text();
    const KSysScriptValue* table = script.GetRoot().FindChild("A");
    ASSERT_NE(table, nullptr);
    int levels = 0;
    // Walks down while a table holds exactly one child. The innermost table kept is empty and ends
    // the walk uncounted, so 64 tables give 63 steps.
    for (; table->GetKind() == KSysScriptValue::Table && table->GetChildCount() == 1; ++levels)
        table = table->GetChild(0);
    EXPECT_EQ(levels, KSysScriptParser::kMaxTableDepth - 1);
    const KSysScriptValue* b = script.GetRoot().FindChild("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetInt(), 1);
}

TEST(SysScriptParser, LoadIntoAnotherTable)
{
    InputFile file(std::string("#define D 1\nA = D"));
    KSysScript script;
    // The file's own entries go into S, but #define still adds to the root. That is why D follows
    // S in the result, and A = D finds it there.
    KSysScriptValue* section = script.GetRoot().AddChild();
    section->SetName("S");
    script.LoadFromFile(file.Get(), section);
    EXPECT_EQ(DescribeChildren(script.GetRoot()), "S={A=1}, D=1");
}

// The target is T.S: a define may not replace T or T.S while the file fills S (it would free
// the table being filled), but may replace other root values of the same names elsewhere.
TEST(SysScriptParser, ADefineCannotReplaceTheTableBeingLoadedInto)
{
    struct Case
    {
        const char* text;
        const char* root;
        bool refused;
    };
    const Case cases[] = {
        {"#define T 1\nA = 2", "T={S={A=2}}", true},
        {"#define S 1\nA = 2", "T={S={A=2}}, S=1", false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        LogCapture log;
        InputFile file{std::string(test.text)};
        KSysScript script;
        // Builds T.S by hand before loading. A #define of T would replace the parent and S with
        // it; a #define of S just adds a root value, because the S being filled is not at the
        // root.
        KSysScriptValue* outer = script.GetRoot().AddChild();
        outer->SetName("T");
        outer->SetTable();
        KSysScriptValue* section = outer->AddChild();
        section->SetName("S");
        section->SetTable();
        // A refused define does not stop the load: A = 2 still arrives in S.
        EXPECT_TRUE(script.LoadFromFile(file.Get(), section));
        EXPECT_EQ(DescribeChildren(script.GetRoot()), test.root);
        // Compared both ways, so a refusal where none is due fails as well.
        EXPECT_EQ(log.Contains("Cannot replace the table being loaded into"), test.refused);
    }
}

// Runs its tests with the test source folder as working folder, so that the relative data/ names
// resolve. Destroying m_folder goes back to the previous folder.
class SysScriptInclude : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }

    ScriptTest::WorkingFolder m_folder{SCRIPT_TEST_SOURCE_DIR};
    LogCapture m_log;
    KSysScript m_script;
};

TEST_F(SysScriptInclude, IncludedFileFillsTheRootInPlace)
{
    ASSERT_TRUE(m_script.Load("data/main.txt"));
    EXPECT_EQ(DescribeChildren(m_script.GetRoot()),
              "BASE=4, SECOND_FLAG=2, SecondName=\"second\", Main=6, Name=\"main+second\"");
    EXPECT_EQ(m_log.Text(), "");
}

TEST_F(SysScriptInclude, SelfIncludeStopsAtTheBound)
{
    ASSERT_TRUE(m_script.Load("data/self.txt"));
    const KSysScriptValue& root = m_script.GetRoot();
    // The first load is not an include, so a bound of 16 lets the file be read 17 times, which
    // matches one root entry for each reading.
    EXPECT_EQ(root.GetChildCount(), KSysScript::kMaxIncludeDepth + 1);
    EXPECT_EQ(m_log.Count("ERROR: Script data/self.txt: Includes nested deeper than 16 at line 2"),
              1)
        << m_log.Text();
}

TEST_F(SysScriptInclude, UnsafeNamesAreRefused)
{
    // One name climbs with .., one starts with a slash and one with a backslash. Each include is
    // skipped with its own message, and the last line is still read.
    InputFile file(std::string("#include \"../data/second.txt\"\n#include \"/etc/hostname\"\n"
                               "#include \"\\\\data\\\\second.txt\"\nA = 1"));
    m_script.LoadFromFile(file.Get());
    EXPECT_EQ(DescribeChildren(m_script.GetRoot()), "A=1");
    EXPECT_EQ(m_log.Count("Refusing to include"), 3) << m_log.Text();
}

TEST_F(SysScriptInclude, MissingFiles)
{
    // A missing file fails the load when it is the one asked for; a missing include leaves the
    // outer load successful, and A is still read.
    EXPECT_FALSE(m_script.Load("data/missing.txt"));
    InputFile file(std::string("#include \"data/missing.txt\"\nA = 1"));
    EXPECT_TRUE(m_script.LoadFromFile(file.Get()));
    EXPECT_EQ(DescribeChildren(m_script.GetRoot()), "A=1");
}

TEST(SysScriptParser, CopiesByNameAreBounded)
{
    // Each round redefines A as four copies of itself and S as twice itself. Without a bound, 30
    // rounds would take S from 10 characters to 10 * 2^30, over 10 billion, and A from 4 numbers
    // to 4^31.
    std::string input = "#define A { 1, 2, 3, 4 }\n#define S \"0123456789\"\n";
    for (int step = 0; step < 30; ++step)
        input += "#define A { A, A, A, A }\n#define S S + S\n";
    // C needs a copy by name and B does not, so B shows that parsing goes on after the allowance
    // is spent.
    input += "#define I 1\nC = I\nB = 5";
    LogCapture log;
    InputFile file(input);
    KSysScript script;
    script.LoadFromFile(file.Get());
    EXPECT_TRUE(log.Contains("Too much copied by name")) << log.Text().substr(0, 200);
    EXPECT_EQ(script.GetRoot().FindChild("B")->GetInt(), 5);
    // Once spent, the allowance lets no further copy through, however small.
    EXPECT_EQ(script.GetRoot().FindChild("C"), nullptr);
    EXPECT_LE(script.GetRoot().FindChild("S")->GetString().GetLength(), KSysScript::kMaxCopiedSize);
}
