/*
 * Holds the program's one network session in a file-local unique_ptr: CreateNetworkSession fills
 * it, DestroyNetworkSession empties it, and GetNetworkSession lends the raw pointer while
 * ownership stays here.
 */
#include "NetworkSession.h"

#include <memory>

namespace
{

std::unique_ptr<NetworkSession> s_session;

} // namespace

NetworkSession::NetworkSession()
{
    Reset();
}

void NetworkSession::Reset()
{
    m_lobbyConnected = false;
    m_isHost = false;
}

void NetworkSession::ConnectFromLobby() {}

void NetworkSession::Leave()
{
    Reset();
}

void NetworkSession::EndGame() {}

void NetworkSession::ReceiveMessages() {}

void NetworkSession::SetUpLocalCharacters(bool) {}

void NetworkSession::SendClientReady() {}

void NetworkSession::SendChat(const char*) {}

bool NetworkSession::PopChatLine(Karvo::KSysString& text)
{
    text = "";
    return false;
}

NetworkSession* GetNetworkSession()
{
    return s_session.get();
}

void CreateNetworkSession()
{
    // A repeated call builds the new session first and then deletes the old one.
    s_session = std::make_unique<NetworkSession>();
}

void DestroyNetworkSession()
{
    s_session.reset();
}
