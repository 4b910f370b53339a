// The game object's key map: the defaults without a key map file, a file's pairs in their place,
// and binding an action to a new key.

#include "ProfileFixture.h"

#include <map>
#include <utility>

namespace
{

using KeyMapTest = ProfileTest;

constexpr const char* kKeyMapFile = "data/cfg/keyboard_data_file.txt";

// Every binding of the map, by physical key.
std::map<int32_t, int32_t> Bindings()
{
    std::map<int32_t, int32_t> bindings;
    for (int32_t key = 0; key <= 3000; ++key)
    {
        int32_t action = 0;
        if (Game::Get()->LookupKey(key, action))
        {
            bindings[key] = action;
        }
    }
    return bindings;
}

TEST_F(KeyMapTest, WithoutAFileTheDefaultsAreBound)
{
    Game::Get()->LoadKeyMap();
    const std::map<int32_t, int32_t> expected = {
        {1, 1},     {20, 20},   {50, 50},   {57, 57},   {199, 199}, {200, 200},   {201, 201},
        {203, 203}, {205, 205}, {207, 207}, {208, 208}, {209, 209}, {2560, 2562}, {2561, 2563},
    };
    EXPECT_EQ(Bindings(), expected);
}

// The file's pairs replace the defaults entirely; reading stops at the first pair that is not
// two numbers.
TEST_F(KeyMapTest, AFilesPairsAreTheOnlyBindings)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::map<int32_t, int32_t> bindings;
    };
    const Case cases[] = {
        {"space acts as up", "57 200\n", {{57, 200}}},
        {"pairs over lines and spaces",
         "  1 1\n2560\t2562\n\n2561 2563",
         {{1, 1}, {2560, 2562}, {2561, 2563}}},
        {"a later pair wins", "57 200\n57 208\n", {{57, 208}}},
        {"a bad pair ends the reading", "1 1\n50 x\n20 20\n", {{1, 1}}},
        {"half a pair", "1 1\n50", {{1, 1}}},
        {"a number too large", "1 1\n99999999999 2\n3 3\n", {{1, 1}}},
        {"signs are numbers", "-5 +7\n", {{-5, 7}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.WriteFile(kKeyMapFile, c.text);
        Game::Get()->LoadKeyMap();
        std::map<int32_t, int32_t> bindings;
        for (const auto& [key, action] : c.bindings)
        {
            int32_t found = 0;
            EXPECT_TRUE(Game::Get()->LookupKey(key, found)) << key;
            EXPECT_EQ(found, action) << key;
        }
        EXPECT_EQ(Game::Get()->GetKeyMapCount(), static_cast<int32_t>(c.bindings.size()));
    }
    // Space acts as Up and Up itself is not bound.
    folder.WriteFile(kKeyMapFile, "57 200\n");
    Game::Get()->LoadKeyMap();
    int32_t action = 0;
    EXPECT_FALSE(Game::Get()->LookupKey(200, action));
}

// An action has one key: binding it to a new key takes it from the key that had it.
TEST_F(KeyMapTest, BindingAnActionMovesItToTheNewKey)
{
    Game* game = Game::Get();
    game->LoadKeyMap();
    game->BindKey(57, Game::kFireAction);
    int32_t action = 0;
    EXPECT_FALSE(game->LookupKey(Game::kMouseLeft, action));
    EXPECT_TRUE(game->LookupKey(57, action));
    EXPECT_EQ(action, Game::kFireAction);
    int32_t key = 0;
    EXPECT_TRUE(game->GetKeyForAction(key, Game::kFireAction));
    EXPECT_EQ(key, 57);
    // 57's own action went with the new binding: nothing triggers it now.
    EXPECT_FALSE(game->GetKeyForAction(key, 57));
    EXPECT_EQ(key, Game::kUnbound);
    // Binding an action nobody has only adds the key.
    const int32_t before = game->GetKeyMapCount();
    game->BindKey(44, 77);
    EXPECT_EQ(game->GetKeyMapCount(), before + 1);
}

// Binding the only action of a map of one empties it on the way; the new binding is kept.
TEST_F(KeyMapTest, RebindingTheLastBindingKeepsTheNewOne)
{
    folder.WriteFile(kKeyMapFile, "57 200\n");
    Game* game = Game::Get();
    game->LoadKeyMap();
    game->BindKey(200, 200);
    EXPECT_EQ(Bindings(), (std::map<int32_t, int32_t>{{200, 200}}));
}

} // namespace
