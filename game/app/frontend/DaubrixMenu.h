#pragma once

#include "Gui/KGuiDialog.h"
#include "Sys/KSysString.h"

#include <cstdint>

// The base of every menu: a dialog built from its description and shown by the menu manager. It
// turns the GUI's command messages into OnMenuCommand, notes when it was shown, and holds the
// values the menus hand each other. Its controls are found by the ids of the description.
class DaubrixMenu : public Karvo::KGuiDialog
{
    KSYS_DECLARE_CLASS(DaubrixMenu)

public:
    // Notification codes the menus react to.
    static constexpr int32_t kClicked = 0;
    static constexpr int32_t kSelectionChanged = 1;
    static constexpr int32_t kListEnter = 6;
    static constexpr int32_t kEditEnter = 0x1000;

    DaubrixMenu() = default;

    // WM_COMMAND: OnMenuCommand (low word of wParam, high word, 0); 1.
    Karvo::KGuiResult OnCommand(Karvo::KGuiWParam wParam, Karvo::KGuiLParam lParam) override;
    // Keys and scroll bars do nothing unless a menu says otherwise.
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnVScroll(uint32_t code, uint32_t position, Karvo::KGuiWindow* scroll) override;

    // A control of the menu was used.
    virtual void OnMenuCommand(int32_t id, int32_t code, int32_t extra);
    // Called by the menu manager each time it shows the menu: stores the show time.
    virtual void OnShow();
    // The rules screen's topic, and its file: the topic without spaces, then "Rules.txt"; true.
    virtual bool ShowHelp(const char* topic);

    static bool SetCreditsTitle(const char* title);
    // Where the options menu returns: false when it was opened from the main menu; true.
    static bool SetOptionsInGame(bool inGame);
    static bool GetOptionsInGame();
    static const Karvo::KSysString& GetHelpTopic();
    static const Karvo::KSysString& GetHelpFileName();
    static const Karvo::KSysString& GetCreditsTitle();

    // The list box's top row follows the slider; true.
    bool SyncListToSlider(int32_t sliderId, int32_t listId);
    // The text's first visible line follows the slider; true.
    bool SyncTextToSlider(int32_t sliderId, int32_t textId);
    // Every direct child control whose id lies from first to last.
    void EnableControls(bool enable, int32_t first, int32_t last);
    void ShowControls(bool show, int32_t first, int32_t last);

    uint32_t GetShowTime() const { return m_showTime; }

protected:
    Karvo::KGuiWindow* GetControl(int32_t id) const;
    // The control of that id when it is of the class T, else null.
    template <class T> T* GetControlOf(int32_t id) const
    {
        Karvo::KGuiWindow* control = GetControl(id);
        return control != nullptr && control->IsKindOf(KSYS_CLASS(T)) ? static_cast<T*>(control)
                                                                      : nullptr;
    }
    // The text of a static text, text button or edit control.
    void SetControlText(int32_t id, const char* text) const;
    // The one line of text of an edit control, without a line end; empty for any other control.
    Karvo::KSysString GetEditText(int32_t id) const;
    void SetToggle(int32_t id, bool on) const;
    void ShowControl(int32_t id, bool show) const;

    // The game flow's next state, and a movie to play before the menu of nextMenu.
    static void SetFlowState(int32_t state);
    static void PlayMovieThenMenu(const char* movie, int32_t nextMenu);
    // Shows the main menu with the menus active.
    static void ReturnToMainMenu();
    // The built-in click of the menus.
    static void PlayClick();

    uint32_t m_showTime = 0;

private:
    // r of the slider: its position over its range; false when it has no range.
    bool SliderRatio(int32_t sliderId, double& ratio, int32_t& position) const;
};
