#pragma once

// A shared library loaded at run time by path, and the addresses of its exports by name.

#include <string>

namespace platform::system
{

class SharedLibrary
{
public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // Unloads the library if it is still loaded.
    ~SharedLibrary();

    // Loads the library at path, unloading one loaded before; false with the loader's reason in
    // GetError when it cannot be loaded.
    bool Open(const char* path);
    // The address of an export, or null with the reason in GetError.
    void* FindSymbol(const char* name);
    // Unloads; true when the system reports success, and when nothing was loaded.
    bool Close();

    bool IsOpen() const { return m_handle != nullptr; }
    const std::string& GetError() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace platform::system
