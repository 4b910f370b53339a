/*
 * Opens a shared library by path and resolves its exports by name into typed pointers. Load drops
 * a library held before, then has Bind look up one export after another; the first one missing
 * leads to Fail, which unloads again and throws, so a Load that returns has bound every decoder.
 * GetRunOp reads the table the library handed over, which can be used only until Unload.
 */
#include "Gfx/KGfxBlitterLibrary.h"

#include "Gfx/KGfxBlitterLibraryException.h"
#include "Sys/KSysString.h"

namespace Karvo
{

void KGfxBlitterLibrary::Load(const char* path)
{
    Unload();
    if (!m_library.Open(path))
        Fail(path, m_library.GetError().c_str(), nullptr);
    // Unlike the decoders, this export is called at once, and the pointer it returns is what is
    // kept.
    m_entries.table = Bind<GetBlittersTableFn>(path, "GetBlittersTable")();
    m_entries.DecodeByteBlit16 = Bind<DecodeBlitFn>(path, "DecodeByteBlit16");
    m_entries.DecodeByteBlitClip16 = Bind<DecodeBlitClipFn>(path, "DecodeByteBlitClip16");
    m_entries.DecodeByteBlitFlip16 = Bind<DecodeBlitFn>(path, "DecodeByteBlitFlip16");
    m_entries.DecodeByteBlitClipFlip16 = Bind<DecodeBlitClipFn>(path, "DecodeByteBlitClipFlip16");
    m_entries.DecodeByteBlitScale16 = Bind<DecodeBlitFn>(path, "DecodeByteBlitScale16");
    m_entries.DecodeByteBlitClipScale16 = Bind<DecodeBlitClipFn>(path, "DecodeByteBlitClipScale16");
    m_entries.DecodeByteBlitScaleFlip16 = Bind<DecodeBlitFn>(path, "DecodeByteBlitScaleFlip16");
    m_entries.DecodeByteBlitClipScaleFlip16 =
        Bind<DecodeBlitClipFn>(path, "DecodeByteBlitClipScaleFlip16");
    m_entries.DecodeByteShearBlit16 = Bind<DecodeShearBlitFn>(path, "DecodeByteShearBlit16");
    m_entries.DecodeByteShearBlitClip16 =
        Bind<DecodeShearBlitClipFn>(path, "DecodeByteShearBlitClip16");
    m_entries.DecodeByteShearBlitFlip16 =
        Bind<DecodeShearBlitFn>(path, "DecodeByteShearBlitFlip16");
    m_entries.DecodeByteShearBlitClipFlip16 =
        Bind<DecodeShearBlitClipFn>(path, "DecodeByteShearBlitClipFlip16");
    m_entries.DecodeByteShearBlitScale16 =
        Bind<DecodeShearBlitFn>(path, "DecodeByteShearBlitScale16");
    m_entries.DecodeByteShearBlitClipScale16 =
        Bind<DecodeShearBlitClipFn>(path, "DecodeByteShearBlitClipScale16");
    m_entries.DecodeByteShearBlitScaleFlip16 =
        Bind<DecodeShearBlitFn>(path, "DecodeByteShearBlitScaleFlip16");
    m_entries.DecodeByteShearBlitClipScaleFlip16 =
        Bind<DecodeShearBlitClipFn>(path, "DecodeByteShearBlitClipScaleFlip16");
}

bool KGfxBlitterLibrary::Unload()
{
    // Cleared before the library closes, so that no entry is left pointing into it.
    m_entries = Entries{};
    return m_library.Close();
}

// Neither index is checked: the library must be loaded, and an operation of SPRINDLE_OPS_PER_GROUP
// or more would land in a later group.
RunOp KGfxBlitterLibrary::GetRunOp(int group, int operation) const
{
    return m_entries.table[group * SPRINDLE_OPS_PER_GROUP + operation];
}

template <class Fn> Fn KGfxBlitterLibrary::Bind(const char* path, const char* name)
{
    void* address = m_library.FindSymbol(name);
    if (!address)
        Fail(path, m_library.GetError().c_str(), name);
    // The cast is unchecked, so Fn has to match the export's real signature and calling
    // convention.
    return reinterpret_cast<Fn>(address);
}

void KGfxBlitterLibrary::Fail(const char* path, const char* reason, const char* name)
{
    // The text is complete before Unload runs, so closing the library cannot alter the reason it
    // reports.
    KSysString message;
    if (name)
        message.Format("Blitter library \"%s\" has no export \"%s\" (%s)", path, name, reason);
    else
        message.Format("Blitter library \"%s\" could not be loaded: %s", path, reason);
    Unload();
    throw new KGfxBlitterLibraryException(message);
}

} // namespace Karvo
