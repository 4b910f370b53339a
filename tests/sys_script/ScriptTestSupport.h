#pragma once

#include "Sys/KSysLog.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace ScriptTest
{

// Everything logged since the last Clear.
class LogCapture
{
public:
    LogCapture()
    {
        Karvo::KSysLogAddSink(&Sink);
        Buffer().clear();
    }
    const std::string& Text() const { return Buffer(); }
    bool Contains(const std::string& text) const
    {
        return Buffer().find(text) != std::string::npos;
    }
    int Count(const std::string& text) const
    {
        int count = 0;
        for (size_t at = Buffer().find(text); at != std::string::npos;
             at = Buffer().find(text, at + 1))
            ++count;
        return count;
    }
    void Clear() { Buffer().clear(); }

private:
    static std::string& Buffer()
    {
        static std::string buffer;
        return buffer;
    }
    static void Sink(const char* text) { Buffer() += text; }
};

// The log holds the text logged or, when that is null, nothing at all.
inline void ExpectLogged(const LogCapture& log, const char* logged, const char* caseName)
{
    if (logged)
    {
        EXPECT_TRUE(log.Contains(logged)) << caseName << ": " << log.Text();
    }
    else
    {
        EXPECT_EQ(log.Text(), "") << caseName;
    }
}

// A memory file over a copy of the bytes, exactly as long as they are.
class InputFile
{
public:
    explicit InputFile(const std::string& text) : m_bytes(text.begin(), text.end()) { Attach(); }
    explicit InputFile(const std::vector<uint8_t>& bytes) : m_bytes(bytes) { Attach(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    Karvo::KSysMemFile* operator->() { return &m_file; }
    Karvo::KSysMemFile* Get() { return &m_file; }

private:
    void Attach()
    {
        m_file.Attach(m_bytes.empty() ? nullptr : m_bytes.data(),
                      static_cast<uint32_t>(m_bytes.size()), 0);
    }

    std::vector<uint8_t> m_bytes;
    Karvo::KSysMemFile m_file;
};

// A tokenizer over a memory copy of the text.
class TextTokenizer : public Karvo::KSysScriptTokenizer
{
public:
    explicit TextTokenizer(const std::string& text) : m_file(text) { Attach(m_file.Get()); }

private:
    InputFile m_file;
};

// What a memory file holds.
inline std::string Contents(const Karvo::KSysMemFile& file)
{
    const uint8_t* bytes = file.GetBuffer();
    const int32_t length = const_cast<Karvo::KSysMemFile&>(file).GetLength();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length))
                 : std::string();
}

// A whole file's bytes; empty when it does not open.
inline std::string ReadFile(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const char* name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

// Runs the test in another working folder and comes back afterwards.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& folder) : m_previous(std::filesystem::current_path())
    {
        std::error_code error;
        std::filesystem::current_path(folder, error);
        m_ok = !error;
    }
    ~WorkingFolder()
    {
        std::error_code error;
        std::filesystem::current_path(m_previous, error);
    }
    bool Ok() const { return m_ok; }

private:
    std::filesystem::path m_previous;
    bool m_ok = false;
};

// A fresh empty folder, removed with its files afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/sys_script_XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        if (m_path != "/tmp")
            std::filesystem::remove_all(m_path, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace ScriptTest
