#pragma once

#include "Sprindle.h"
#include "platform/system/SharedLibrary.h"

namespace Karvo
{

// The Sprindle blitter library, loaded at run time by path: its table of run operations and its
// sixteen row decoders. Loading binds every export or fails as a whole, so that no caller can
// reach a missing entry point.
class KGfxBlitterLibrary
{
public:
    // The bound exports, under their export names.
    struct Entries
    {
        const RunOp* table;
        DecodeBlitFn DecodeByteBlit16;
        DecodeBlitClipFn DecodeByteBlitClip16;
        DecodeBlitFn DecodeByteBlitFlip16;
        DecodeBlitClipFn DecodeByteBlitClipFlip16;
        DecodeBlitFn DecodeByteBlitScale16;
        DecodeBlitClipFn DecodeByteBlitClipScale16;
        DecodeBlitFn DecodeByteBlitScaleFlip16;
        DecodeBlitClipFn DecodeByteBlitClipScaleFlip16;
        DecodeShearBlitFn DecodeByteShearBlit16;
        DecodeShearBlitClipFn DecodeByteShearBlitClip16;
        DecodeShearBlitFn DecodeByteShearBlitFlip16;
        DecodeShearBlitClipFn DecodeByteShearBlitClipFlip16;
        DecodeShearBlitFn DecodeByteShearBlitScale16;
        DecodeShearBlitClipFn DecodeByteShearBlitClipScale16;
        DecodeShearBlitFn DecodeByteShearBlitScaleFlip16;
        DecodeShearBlitClipFn DecodeByteShearBlitClipScaleFlip16;
    };

    KGfxBlitterLibrary() = default;
    KGfxBlitterLibrary(const KGfxBlitterLibrary&) = delete;
    KGfxBlitterLibrary& operator=(const KGfxBlitterLibrary&) = delete;

    // Loads the library at path (unloading one loaded before), fetches the table and binds the
    // decoders. Throws a KGfxBlitterLibraryException by pointer, naming the missing export or the
    // loader's reason; the library is then not loaded.
    void Load(const char* path);
    // Unloads; true when the system reports success. The entries are cleared.
    bool Unload();

    bool IsLoaded() const { return m_library.IsOpen(); }
    // Valid while the library is loaded.
    const Entries& GetEntries() const { return m_entries; }
    // Entry group * SPRINDLE_OPS_PER_GROUP + operation of the table.
    RunOp GetRunOp(int group, int operation) const;

private:
    template <class Fn> Fn Bind(const char* path, const char* name);
    [[noreturn]] void Fail(const char* path, const char* reason, const char* name);

    platform::system::SharedLibrary m_library;
    Entries m_entries{};
};

} // namespace Karvo
