#include "Game.h"

bool OverheadViewShown = false;

Game* Game::Get()
{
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

void Game::LoadKeyMap() {}

void Game::SetLeftCursor() {}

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
