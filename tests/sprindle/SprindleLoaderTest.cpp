// The engine's loader: binds all seventeen exports of the real library, and fails as a whole,
// naming the library and what is missing, when it cannot.
#include "Gfx/KGfxBlitterLibrary.h"
#include "Gfx/KGfxBlitterLibraryException.h"
#include "SprindleLibrary.h"
#include "TreePaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using Karvo::KGfxBlitterLibrary;
using Karvo::KSysException;

// The message of the exception that Load throws, or "" when it throws none.
std::string LoadFailure(KGfxBlitterLibrary& library, const char* path)
{
    // The engine throws its exceptions by pointer, so the handler catches a pointer and has to
    // release it with Delete once the message is in the local buffer.
    try
    {
        library.Load(path);
    }
    catch (KSysException* e)
    {
        char message[1024];
        const bool written = e->GetErrorMessage(message, sizeof message);
        e->Delete();
        // The placeholder keeps an exception without a message distinct from "", which means that
        // nothing was thrown.
        return written ? message : "(no message)";
    }
    return "";
}

TEST(SprindleLoader, BindsTheTableAndEverySixteenDecoders)
{
    KGfxBlitterLibrary library;
    library.Load(SPRINDLE_LIBRARY_PATH);
    ASSERT_TRUE(library.IsLoaded());
    const KGfxBlitterLibrary::Entries& e = library.GetEntries();
    // The table and the sixteen decoders are gathered as plain addresses so that one loop can
    // check them all. These addresses point into the loaded library and must not be used after
    // Unload.
    const void* bound[] = {e.table,
                           reinterpret_cast<const void*>(e.DecodeByteBlit16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitClip16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitClipFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitScale16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitClipScale16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitScaleFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteBlitClipScaleFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlit16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitClip16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitClipFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitScale16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitClipScale16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitScaleFlip16),
                           reinterpret_cast<const void*>(e.DecodeByteShearBlitClipScaleFlip16)};
    for (const void* address : bound)
        EXPECT_NE(address, nullptr);
    // Pins the table layout: groups follow one another with 23 operations each, so group 5,
    // operation 7 is entry 5 * 23 + 7 = 122.
    EXPECT_EQ(library.GetRunOp(5, 7), e.table[122]);
    EXPECT_TRUE(library.Unload());
    EXPECT_FALSE(library.IsLoaded());
    // Unload must also clear the entries, or callers could still reach code that is no longer
    // mapped.
    EXPECT_EQ(library.GetEntries().table, nullptr);
}

TEST(SprindleLoader, MissingLibraryNamesThePathAndTheLoadersReason)
{
    KGfxBlitterLibrary library;
    const std::string message = LoadFailure(library, "/nonexistent/libsprindle.so");
    EXPECT_NE(message.find("\"/nonexistent/libsprindle.so\" could not be loaded"),
              std::string::npos)
        << message;
    // This text comes from the system's dynamic loader, not from the engine, so the check depends
    // on its English wording.
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    EXPECT_FALSE(library.IsLoaded());
}

TEST(SprindleLoader, MissingExportIsNamedAndNothingStaysBound)
{
    KGfxBlitterLibrary library;
    // Loading the full library first gives the failing call something to undo. On a fresh object
    // the null checks below would hold even if Load never cleared its entries.
    library.Load(SPRINDLE_LIBRARY_PATH);
    const std::string message = LoadFailure(library, SPRINDLE_PARTIAL_LIBRARY_PATH);
    // The message has to carry both the missing name and the path, here of the second library and
    // not of the one loaded before.
    EXPECT_NE(message.find("has no export \"DecodeByteBlitClip16\""), std::string::npos) << message;
    EXPECT_NE(message.find(SPRINDLE_PARTIAL_LIBRARY_PATH), std::string::npos) << message;
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetEntries().table, nullptr);
    // The first load had bound this decoder, so null shows that a failed Load does not fall back
    // to the earlier library.
    EXPECT_EQ(library.GetEntries().DecodeByteBlit16, nullptr);
}

TEST(SprindleLoader, ExceptionMessageIsCutToTheBuffer)
{
    const Karvo::KGfxBlitterLibraryException e("Blitter library \"x\" has no export \"y\"");
    // Eight bytes hold seven characters and the terminator, which cuts the message right after
    // "Blitter".
    char small[8];
    // Without this fill, a zero byte already in the buffer could pass for a terminator that
    // GetErrorMessage failed to write.
    std::memset(small, 'z', sizeof small);
    // Starts at a nonzero value so that the 0 expected below proves the call wrote it.
    unsigned help = 5;
    // A cut message still counts as success.
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small, &help));
    EXPECT_STREQ(small, "Blitter");
    EXPECT_EQ(help, 0u);
    EXPECT_STREQ(e.GetClassName(), "KGfxBlitterLibraryException");
}

} // namespace
