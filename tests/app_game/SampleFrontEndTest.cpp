// What the sample data tool writes for the program's start-up and game flow, read back by the
// project's own readers: the pointer and fonts by the BMP reader and the graphics factory, the
// dialog descriptions by the script parser, the movies by the FFmpeg movie back end and the
// farewell sounds by the WAV reader. Two runs give the same bytes.

#include "FrontEndData.h"
#include "SampleTree.h"

#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxDefaultFactory.h"
#include "Gfx/KGfxImage.h"
#include "Sys/KSysMemoryPools.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysScriptValue.h"

#include "platform/audio/Wav.h"
#include "platform/movie/FfmpegMovieBackend.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace
{

namespace fs = std::filesystem;

std::map<std::string, std::string> TreeFiles(const TempFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
    {
        if (entry.is_regular_file())
        {
            const std::string name = fs::relative(entry.path(), folder.Path()).string();
            files[name] = folder.ReadFile(name);
        }
    }
    return files;
}

// The front end of one tree, made once for every test here.
class SampleFrontEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Karvo::InitMemoryPools();
        s_tree = new TempFolder();
        ASSERT_TRUE(SampleData::WriteFrontEndData(s_tree->Path()));
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }

    static const TempFolder& Tree() { return *s_tree; }

private:
    static TempFolder* s_tree;
};

TempFolder* SampleFrontEnd::s_tree = nullptr;

TEST(SampleTree, TwoRunsIntoFreshFoldersGiveTheSameTree)
{
    Karvo::InitMemoryPools();
    TempFolder first;
    TempFolder second;
    ASSERT_TRUE(SampleData::WriteSampleTree(first.Path()));
    ASSERT_TRUE(SampleData::WriteSampleTree(second.Path()));
    const auto files = TreeFiles(first);
    EXPECT_EQ(files, TreeFiles(second));
    for (const char* name : {"mouse.bmp", "GUI/Dlg.ini", "Movies/DbxIntro.avi",
                             "Sounds/263_zel_showsover.wav", "sampledata.version"})
    {
        EXPECT_EQ(files.count(name), 1u) << name;
    }
    // Nothing is left of the temporary files the writers go through.
    for (const auto& [name, bytes] : files)
    {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST_F(SampleFrontEnd, ThePointerIsABmpOfDrawnShapes)
{
    Karvo::KGfxImage image;
    ASSERT_EQ(Karvo::KGfxImage::LoadBMP(&image, Tree().Path("mouse.bmp").c_str()),
              Karvo::KGfxImage::ResultOk);
    EXPECT_EQ(image.GetHeader().width, 32);
    EXPECT_EQ(image.GetHeader().height, 32);
    // The tip is at the top left: white there, black (nothing) at the far corner.
    const auto pixel = [&image](int x, int y)
    {
        return *reinterpret_cast<const uint16_t*>(image.GetPixels() + y * image.GetHeader().pitch +
                                                  x * 2);
    };
    EXPECT_NE(pixel(2, 4), 0);
    EXPECT_EQ(pixel(31, 0), 0);
}

TEST_F(SampleFrontEnd, DialogDescriptionsParseAndNameOnlyFontsThatLoad)
{
    Karvo::KSysScript script;
    ASSERT_TRUE(script.Load(Tree().Path("GUI/Dlg.ini").c_str()));
    const Karvo::KSysScriptValue* menu = script.GetRoot().FindChild("mainmenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindChild("Attributes"), nullptr);

    // Every font any control of any dialog names is a glyph strip the factory turns into a font
    // with a glyph for every character of the engine's set.
    std::set<std::string> named;
    const Karvo::KSysScriptValue& root = script.GetRoot();
    for (int dialog = 0; dialog < root.GetChildCount(); ++dialog)
    {
        const Karvo::KSysScriptValue* entry = root.GetChild(dialog);
        for (int i = 0; i < entry->GetChildCount(); ++i)
        {
            for (const char* key : {"Font", "HighlightFont"})
            {
                if (const Karvo::KSysScriptValue* font = entry->GetChild(i)->FindChild(key))
                {
                    named.insert(font->GetString().GetText());
                }
            }
        }
    }
    const auto fonts = SampleData::DialogFontNames();
    EXPECT_EQ(named, std::set<std::string>(fonts.begin(), fonts.end()));

    const fs::path previous = fs::current_path();
    fs::current_path(Tree().Path());
    {
        Karvo::KGfxImage::RegisterClass(KSYS_CLASS(Karvo::KGfxImage));
        Karvo::KGfxDefaultFactory factory;
        for (const std::string& name : named)
        {
            SCOPED_TRACE(name);
            Karvo::KGfxFont* font = factory.LoadFont(name.c_str(), nullptr);
            ASSERT_NE(font, nullptr);
            auto* bitmapFont = static_cast<Karvo::KGfxBitmapFont*>(font);
            EXPECT_TRUE(bitmapFont->IsKeyed());
            for (int code = 32; code < 224; ++code)
            {
                EXPECT_GT(bitmapFont->GetGlyphWidth(static_cast<uint8_t>(code)), 0) << code;
            }
            EXPECT_EQ(bitmapFont->GetGlyphWidth('A'), bitmapFont->GetGlyphWidth('W'));
            EXPECT_GT(font->GetTextWidth("DAUBRIX"), 0);
            factory.Release(font);
        }
    }
    fs::current_path(previous);
}

// Counts the sound a movie hands on.
class CountingSink : public platform::movie::SoundSink
{
public:
    int32_t Rate() const override { return 22050; }
    int32_t Channels() const override { return 1; }
    void Write(const int16_t* samples, size_t count) override
    {
        frames += count;
        for (size_t i = 0; i < count; ++i)
        {
            loudest = std::max<int>(loudest, std::abs(samples[i]));
        }
    }
    void Play() override {}
    void Stop() override {}
    void Flush() override {}

    size_t frames = 0;
    int loudest = 0;
};

TEST_F(SampleFrontEnd, EveryMovieDecodesWithItsPicturesAndTone)
{
    const auto names = SampleData::MovieNames();
    ASSERT_EQ(names.front(), "DbxIntro.avi");
    for (const char* flowMovie : {"vDance01.avi", "vDance02.avi", "wDance.avi", "exit_bronze.avi",
                                  "exit_silver.avi", "exit.avi", "SmudgeonGame.avi"})
    {
        EXPECT_NE(std::find(names.begin(), names.end(), flowMovie), names.end()) << flowMovie;
    }
    platform::movie::FfmpegMovieBackend backend;
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        std::unique_ptr<platform::movie::Movie> movie = backend.CreateMovie();
        ASSERT_EQ(movie->Open(Tree().Path("Movies/" + name)), 0);
        ASSERT_EQ(movie->FindVideo(), 0);
        EXPECT_EQ(movie->Width(), 320);
        EXPECT_EQ(movie->Height(), 240);
        EXPECT_EQ(movie->FrameDuration(), 67u); // 15 frames a second, rounded
        ASSERT_EQ(movie->CreateDecoder({16, 0xF800, 0x07E0, 0x001F}), 0);
        CountingSink sink;
        movie->SetSoundSink(&sink);
        std::vector<uint16_t> first(320 * 240);
        std::vector<uint16_t> last(320 * 240);
        int frames = 0;
        uint32_t time = 0;
        while (movie->ReadFrame(time) == platform::movie::ReadResult::Frame)
        {
            movie->ConvertFrame(
                {reinterpret_cast<uint8_t*>(frames == 0 ? first.data() : last.data()), 640, 320,
                 240});
            ++frames;
        }
        // The intro lasts four seconds, the others three, at 15 frames a second.
        EXPECT_EQ(frames, name == "DbxIntro.avi" ? 60 : 45);
        EXPECT_GT(sink.frames, static_cast<size_t>(22050 * 2));
        EXPECT_GT(sink.loudest, 10000);
        // The card moves: the first and last pictures differ, and neither is one colour.
        EXPECT_NE(first, last);
        EXPECT_NE(std::count(first.begin(), first.end(), first[0]), 320 * 240);
    }
}

TEST_F(SampleFrontEnd, FarewellSoundsAreTunesTheWavReaderTakes)
{
    for (const std::string& name : SampleData::FarewellSoundNames())
    {
        SCOPED_TRACE(name);
        const std::string bytes = Tree().ReadFile("Sounds/" + name);
        platform::audio::WavInfo info;
        ASSERT_TRUE(
            platform::audio::ParseWav(bytes.data(), static_cast<uint32_t>(bytes.size()), info));
        EXPECT_EQ(info.channels, 1u);
        EXPECT_EQ(info.rate, 22050u);
        EXPECT_EQ(info.bits, 16u);
        // A second or more of sound, loud in the middle and silent at both ends.
        const auto* samples = reinterpret_cast<const int16_t*>(bytes.data() + info.dataOffset);
        const uint32_t count = info.dataLength / 2;
        EXPECT_GE(count, 22050u);
        EXPECT_EQ(samples[0], 0);
        EXPECT_LT(std::abs(samples[count - 1]), 100);
        int loudest = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            loudest = std::max<int>(loudest, std::abs(samples[i]));
        }
        EXPECT_GT(loudest, 15000);
    }
    EXPECT_EQ(SampleData::FarewellSoundNames(),
              (std::vector<std::string>{"263_zel_showsover.wav", "206_nuggin_showsover.wav",
                                        "120_tibbet_good_night.wav"}));
}

} // namespace
