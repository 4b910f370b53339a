// The image class registry lives until the program ends, and the other image tests register the
// run-encoded classes; these cases need them really unregistered, so they run in a program of
// their own that registers nothing.

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageTE.h"
#include "Sys/KSysLog.h"

#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Karvo;
using namespace ImageTest;

namespace
{

std::string g_logged;

void CaptureLog(const char* text)
{
    g_logged += text;
}

Bytes CurrentFile(const char* className, const KGfxImageHeader& header, const Bytes& data)
{
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, 1024);
    Put8(bytes, static_cast<uint32_t>(std::strlen(className)));
    bytes.insert(bytes.end(), className, className + std::strlen(className));
    uint8_t stored[KGfxImageHeader::StoredSize];
    header.Write(stored);
    bytes.insert(bytes.end(), stored, stored + sizeof stored);
    Append(bytes, data);
    return bytes;
}

// A version-512 file of run-encoded rows: its class is "KGfxImageTE" by its flags.
Bytes OldRunFile(uint32_t width, const Bytes& rows)
{
    Bytes bytes = {'K', 'I', 'M', 'G'};
    Put32(bytes, 512);
    Put32(bytes, 0);
    Append(bytes, {KGfxImageHeader::FlagRunEncoded, 0, 0, 0});
    Put32(bytes, width);
    Put32(bytes, 1);
    Put8(bytes, KGfxPixelFormat565);
    Put32(bytes, 0); // pitch
    for (int i = 0; i < 6; ++i)
    {
        Put32(bytes, 0); // palette count, offsets, logical size, colour key
    }
    Put32(bytes, static_cast<uint32_t>(rows.size()));
    Append(bytes, rows);
    return bytes;
}

struct Loaded
{
    int32_t code;
    KGfxImage* image;
};

Loaded Load(const Bytes& bytes)
{
    ByteFile file(bytes);
    KGfxImage* image = nullptr;
    const int32_t code = KGfxImage::Load(file.get(), image, 2);
    return {code, image};
}

TEST(GfxImagesUnregistered, RunEncodedClassesAreRefusedUntilRegistered)
{
    KSysLogAddSink(&CaptureLog);
    ASSERT_EQ(KGfxImage::FindClass("KGfxImageTE"), nullptr);
    ASSERT_EQ(KGfxImage::FindClass("KGfxImageAlphaTE"), nullptr);
    EXPECT_EQ(KGfxImage::FindClass("KGfxImage"), KSYS_CLASS(KGfxImage));

    const Bytes rows = {0x01, 0x34, 0x12, 0x80};
    struct Case
    {
        const char* what;
        Bytes file;
        const char* logged;
    };
    const Case cases[] = {
        {"current file of the run-encoded class",
         CurrentFile("KGfxImageTE", RunHeader(1, 1, KGfxPixelFormat565, 4), rows),
         "KARVO: Image: Couldn't find class KGfxImageTE."},
        {"current file of the alpha class",
         CurrentFile("KGfxImageAlphaTE", RunHeader(1, 1, KGfxPixelFormat565, 4), rows),
         "KARVO: Image: Couldn't find class KGfxImageAlphaTE."},
        {"old run-encoded file", OldRunFile(1, rows), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_logged.clear();
        const Loaded loaded = Load(c.file);
        EXPECT_EQ(loaded.code, KGfxImage::ResultClassNotRegistered);
        EXPECT_EQ(loaded.image, nullptr);
        EXPECT_EQ(g_logged, c.logged);
    }

    // A plain image of the same files' kind still reads.
    const Loaded plain =
        Load(CurrentFile("KGfxImage", PlainHeader(1, 1, KGfxPixelFormat565), Bytes(4, 7)));
    ASSERT_EQ(plain.code, 0);
    delete plain.image;

    // Registered, the same files read.
    KGfxImage::RegisterClass(KSYS_CLASS(KGfxImageTE));
    for (const Case* c : {&cases[0], &cases[2]})
    {
        SCOPED_TRACE(c->what);
        const Loaded registered = Load(c->file);
        ASSERT_EQ(registered.code, 0);
        EXPECT_EQ(registered.image->GetClass(), KSYS_CLASS(KGfxImageTE));
        delete registered.image;
    }
}

} // namespace
