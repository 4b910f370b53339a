/*
 * Feeds whole command lines to the reader and checks the flags and the forced pickup that come
 * out. The results arrive in two places: the options object passed in, and RefreshOption and
 * ForcedPickupOption, which live outside it and outlast a call. A table covers the matching rules,
 * a loop goes through the forced-pickup words by kind, and a last test uses a line of over 5000
 * characters.
 */
#include "app/flow/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Flags
{
    bool skipIntro;
    bool noAI;
    bool noCD;
    bool refresh;
    // True unless the line holds "windowed"; "fullscreen" gives the same result as no word at all.
    bool fullScreen;
    bool badGuys;
};

struct Case
{
    const char* line;
    Flags flags;
    // Written as forced, class, kind: {true, 1, 18} is a forced pickup of class 1 and kind 18.
    ForcedPickup pickup;
};

TEST(CommandLine, WordsSetTheirFlagsWhereverTheyStand)
{
    const Case cases[] = {
        {"/usr/games/DaubrixApp", {false, false, false, false, true, false}, {}},
        {"", {false, false, false, false, true, false}, {}},
        {"DaubrixApp SkipIntro NoAI", {true, true, false, false, true, false}, {}},
        {"DaubrixApp SKIPINTRO nocd Refresh", {true, false, true, true, true, false}, {}},
        {"DaubrixApp windowed badguys", {false, false, false, false, false, true}, {}},
        // The whole line counts, the program's path included, and words inside longer words.
        {"/home/a/windowed-games/DaubrixApp", {false, false, false, false, false, false}, {}},
        {"DaubrixApp xxbadguysxx --noaiplease", {false, true, false, false, true, true}, {}},
        {"DaubrixApp fullscreen", {false, false, false, false, true, false}, {}},
        {"DaubrixApp skip intro no ai", {false, false, false, false, true, false}, {}},
        // The forced-pickup words are tried in kind order: the ammunition words come first.
        {"DaubrixApp weaponsplattling ammoglue",
         {false, false, false, false, true, false},
         {true, 0, 2}},
        {"DaubrixApp WeaponTriple AmmoGlue",
         {false, false, false, false, true, false},
         {true, 0, 2}},
        {"DaubrixApp generalshields", {false, false, false, false, true, false}, {true, 2, 26}},
        {"DaubrixApp weaponfastproj generalghost",
         {false, false, false, false, true, false},
         {true, 1, 18}},
        // "ammosupersplat" is found before "ammoturpentine" only by kind: 0 wins over 1.
        {"DaubrixApp ammosupersplat ammoturpentine",
         {false, false, false, false, true, false},
         {true, 0, 0}},
        // A forced-pickup word inside a longer word counts too.
        {"DaubrixApp ammomines", {false, false, false, false, true, false}, {true, 0, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // A new object for each line keeps a flag of an earlier row from staying set.
        CommandLineOptions options;
        ReadCommandLine(c.line, options);
        EXPECT_EQ(options.skipIntro, c.flags.skipIntro);
        EXPECT_EQ(options.noAI, c.flags.noAI);
        EXPECT_EQ(options.noCD, c.flags.noCD);
        // The fourth row sets this and the fifth expects false again, so each reading must also
        // clear what the last one left.
        EXPECT_EQ(RefreshOption, c.flags.refresh);
        EXPECT_EQ(options.fullScreen, c.flags.fullScreen);
        EXPECT_EQ(options.badGuys, c.flags.badGuys);
        EXPECT_EQ(ForcedPickupOption.forced, c.pickup.forced);
        EXPECT_EQ(ForcedPickupOption.pickupClass, c.pickup.pickupClass);
        EXPECT_EQ(ForcedPickupOption.kind, c.pickup.kind);
    }
}

// Kinds 0 to 9 are class 0, 10 to 18 class 1 and 19 to 26 class 2. As the words are tried in kind
// order, this also proves that no word contains one of a lower kind, which would be found first.
TEST(CommandLine, EachForcedPickupWordGivesItsClassAndKind)
{
    for (int32_t kind = 0; kind < 27; ++kind)
    {
        const char* word = ForcedPickupWord(kind);
        // Stops the test here, since a null word must not be added to the string below.
        ASSERT_NE(word, nullptr) << kind;
        CommandLineOptions options;
        ReadCommandLine((std::string("DaubrixApp ") + word).c_str(), options);
        EXPECT_TRUE(ForcedPickupOption.forced) << word;
        EXPECT_EQ(ForcedPickupOption.kind, kind) << word;
        EXPECT_EQ(ForcedPickupOption.pickupClass, kind < 10 ? 0 : kind < 19 ? 1 : 2) << word;
    }
    // Kinds on either side of the range 0 to 26 have no word and give null.
    EXPECT_EQ(ForcedPickupWord(-1), nullptr);
    EXPECT_EQ(ForcedPickupWord(27), nullptr);
    EXPECT_STREQ(ForcedPickupWord(0), "ammoturpentine");
    EXPECT_STREQ(ForcedPickupWord(26), "generalshields");
}

// The line is read whole, however long: a word past any fixed buffer still counts.
TEST(CommandLine, WordsAtTheEndOfAVeryLongLineCount)
{
    // The two words start after 5011 characters, and the filler of x's matches nothing.
    const std::string line = "DaubrixApp " + std::string(5000, 'x') + " windowed ammogrenade";
    CommandLineOptions options;
    ReadCommandLine(line.c_str(), options);
    EXPECT_FALSE(options.fullScreen);
    EXPECT_TRUE(ForcedPickupOption.forced);
    EXPECT_EQ(ForcedPickupOption.kind, 7);
}

} // namespace
