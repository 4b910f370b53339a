#pragma once

// The in-game windows on a GUI manager with a 640 x 480 screen, the test system's clock and the
// game object's flags of a running single-player match.

#include "app/match/Game.h"

#include "Gui/KGuiDialog.h"

#include "platform/system/TestSystemBackend.h"

#include "../gui/GuiTestSupport.h"

#include <memory>
#include <string>

class PanelFixture : public GuiTest::GuiFixture
{
protected:
    PanelFixture()
    {
        manager->SetScreenRect({0, 0, 640, 480});
        manager->MoveWindow(root, 0, 0, 640, 480, false);
        system.SetMilliseconds(1000);
        Game* game = Game::Get();
        game->m_matchRunning = true;
        game->m_chatEntry = false;
        game->m_tutorial = false;
        game->m_networkGame = false;
        game->m_team2 = false;
        game->m_localSquad = nullptr;
    }
    ~PanelFixture() override
    {
        Game::Get()->m_localSquad = nullptr;
        Game::Get()->m_matchRunning = false;
    }

    // The description text becomes the GUI's description script.
    void Describe(const std::string& text)
    {
        m_script = std::make_unique<GuiTest::Script>(text);
        Karvo::KGuiDialog::SetDescriptionScript(&m_script->script);
    }

    platform::system::TestSystemBackend system;

private:
    platform::system::ScopedBackend m_system{system};
    std::unique_ptr<GuiTest::Script> m_script;
};
