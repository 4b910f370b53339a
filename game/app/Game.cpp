/*
 * Creates the single game object on demand and keeps its pause and control settings.
 */
#include "Game.h"

#include "characters/HardwareController.h"

bool OverheadViewShown = false;

Game* Game::Get()
{
    // The lambda runs on the first call only, so later calls leave OverheadViewShown alone.
    static Game* const s_game = []
    {
        OverheadViewShown = false;
        return new Game();
    }();
    return s_game;
}

void Game::SetPaused(bool paused)
{
    m_paused = paused;
}

void Game::SetControlSystem(int32_t system)
{
    // Setting the same system again keeps the keys held.
    if (system != m_controlSystem)
    {
        m_controlSystem = system;
        GetHardwareController()->Reset();
    }
}

bool Game::OnInput(const Karvo::KInpEvent&)
{
    return false;
}

void Game::SendChatLine() {}

Karvo::KGuiWindow* Game::GetChatEdit()
{
    return nullptr;
}

void Game::Update() {}

void Game::Draw(Karvo::KGfxSurface*) {}
