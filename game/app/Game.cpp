#include "Game.h"

#include "characters/HardwareController.h"

#include "Sys/KSysLog.h"

Game* Game::Get()
{
    static Game* const s_game = new Game();
    return s_game;
}

int32_t Game::LoadLevel()
{
    Karvo::KSysLog("Could not load level file");
    return -2;
}

void Game::EndGame(bool)
{
    SetLeftCursor();
}

void Game::SetPaused(bool paused)
{
    m_paused = paused;
}

int32_t Game::GetLocalTeam()
{
    return m_team2 ? 2 : 1;
}

void Game::SetControlSystem(int32_t system)
{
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
