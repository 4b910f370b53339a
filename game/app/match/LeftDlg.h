#pragma once

#include "Gui/KGuiDialog.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KGuiEdit;
}

// The left side panel, built from the description "LeftDlg": the local team's portraits, hit
// counts and buttons, its flag indicator, the chat entry line and four text lines. Its buttons
// drop a character's held powerups or select the character; its tick shows received chat lines
// for ten seconds each, or the panel message lines of the training level.
class LeftDlg : public Karvo::KGuiDialog
{
    KSYS_DECLARE_CLASS(LeftDlg)

public:
    static constexpr int32_t kId = 0;
    static constexpr int32_t kChatEditId = 32;
    static constexpr int32_t kFirstTextLineId = 33;
    static constexpr int32_t kTextLineCount = 4;
    // The first three text lines show the chat.
    static constexpr int32_t kChatLineCount = 3;
    static constexpr uint32_t kChatLineLife = 10000;
    // Longer chat lines are split in two at their last space before this position.
    static constexpr int32_t kChatSplitPosition = 60;
    // The character toggle buttons of the third, second and first character, and their markers.
    static constexpr int32_t kFirstToggleId = 43;
    static constexpr int32_t kToggleCount = 3;
    static constexpr int32_t kMarkerOffset = 3;
    static constexpr const char* kWaitingText = "Waiting for other players to load the game.";

    LeftDlg() = default;

    // The chat or message lines, then the background elements.
    void UpdateElements() override;
    // A command of a control: OnMenuCommand (command, notify code); 1.
    Karvo::KGuiResult OnCommand(Karvo::KGuiWParam wParam, Karvo::KGuiLParam lParam) override;
    void OnMouseMove(uint32_t keys, int32_t x, int32_t y) override;

    // Commands 1 to 12 with notify code 0, for the local team's characters in order, four each:
    // drop the held weapon, special ammunition or general powerup, or select the character.
    // Nothing for a character that the local squad does not hold.
    virtual void OnMenuCommand(int32_t command, int32_t code);

    // Releases the three toggle buttons and hides their markers, then presses the button and
    // shows its marker.
    void SelectPortrait(int32_t buttonId);
    // The first empty chat line takes the text, cut to the line's limit; with all three full the
    // lines scroll and the last one takes it. The line's time is now.
    void AddChatLine(const char* text);
    // The panel message lines in the four text lines, each cut to its line's limit (logged).
    void ShowMessageLines();

    // A received chat line as up to two lines: one longer than kChatSplitPosition characters is
    // split at its last space before that position, the rest (the space included) following four
    // spaces in second; without such a space first is empty. A shorter one is all first.
    static void SplitChatLine(const char* text, Karvo::KSysString& first,
                              Karvo::KSysString& second);

    uint32_t GetChatLineTime(int32_t line) const { return m_chatTimes[line]; }

private:
    // The text-line controls as the description holds them now; null for a missing one.
    void FetchTextLines();
    void ShowChat();
    // The character of the id, the local team's character-th, drops a held powerup or is selected.
    void DropOrSelect(int32_t id, int32_t character, int32_t order);

    Karvo::KGuiEdit* m_lines[kTextLineCount] = {};
    uint32_t m_chatTimes[kChatLineCount] = {};
};
