#pragma once

#include "Sys/KSysScriptToken.h"
#include "Sys/KSysString.h"

namespace Karvo
{

class KSysFile;
class KSysFileException;

// Splits script-language text into tokens; also used on its own by the other text readers.
class KSysScriptTokenizer
{
public:
    static constexpr int kMaxPushBack = 10;
    // Identifiers, strings and number texts longer than this are cut (and logged).
    static constexpr int kMaxTokenLength = 1023;

    KSysScriptTokenizer() = default;
    KSysScriptTokenizer(const KSysScriptTokenizer&) = delete;
    KSysScriptTokenizer& operator=(const KSysScriptTokenizer&) = delete;
    ~KSysScriptTokenizer();

    // Reads from a file the caller keeps open and deletes.
    void Attach(KSysFile* file);
    // Opens the named file for reading; the tokenizer owns it. False when it does not open, with
    // error (when given) filled in.
    bool Open(const char* name, KSysFileException* error = nullptr);
    void Close();

    // Fills token and returns its kind.
    int NextToken(KSysScriptToken& token);
    // The next token as a number: an integer, or a real saturated to the 32-bit integers (one
    // that is no number reads 0). Any other token is left for the next read and reads 0.
    int32_t NextNumber();
    // The next NextToken returns a copy of token (last pushed, first returned). False, and
    // logged, when kMaxPushBack tokens are already waiting.
    bool PushBack(const KSysScriptToken& token);
    // Reads the rest of the line without its line end (CR, LF or CR LF) into buffer, cut to
    // size - 1 characters (a longer line is logged and its rest skipped). Returns the length
    // stored, or -1 at the end of the file when nothing was left to read.
    int ReadLine(char* buffer, int size);

    int GetLine() const { return m_line; }
    int GetColumn() const { return m_column; }
    bool IsEndOfFile() const { return m_endOfFile; }
    // Whether the reading stopped at a failed read of the file rather than at its end.
    bool HasReadFailed() const { return m_readFailed; }
    // The file's name as its file object reports it.
    KSysString GetFileName() const;

    // Logs "ERROR: Script <file>: <what> at line <l>, column <c>".
    void LogError(const char* what) const;

    // 0 to 15 for a hexadecimal digit of either case, else -1.
    static int HexDigitValue(int c);

private:
    static constexpr int kEndOfFile = -1;
    static constexpr int kNoChar = -2;

    class TextBuffer;

    int ReadChar();
    void UnreadChar(int c);
    void StartFile(KSysFile* file, bool owned);

    void SkipComment();
    int ReadString(KSysScriptToken& token);
    bool ReadEscape(TextBuffer& text);
    int ReadNumber(int first, KSysScriptToken& token);
    int ReadHexNumber(KSysScriptToken& token);
    int ReadIdentifier(int first, KSysScriptToken& token);
    void SetInteger(const TextBuffer& text, KSysScriptToken& token);
    void SetReal(const TextBuffer& text, KSysScriptToken& token);

    KSysFile* m_file = nullptr;
    bool m_ownsFile = false;
    bool m_endOfFile = false;
    bool m_readFailed = false;
    int m_pushedChar = kNoChar;
    KSysScriptToken m_pushed[kMaxPushBack];
    int m_pushedCount = 0;
    int m_line = 1;
    int m_column = 0;
};

} // namespace Karvo
