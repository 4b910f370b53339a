#pragma once

// The connection of network play: service providers, sessions, messages and the lobby. Still
// minimal: there is no network yet, so no lobby started the game, this machine hosts nothing and
// the game's registration for lobby launch is refused.
class NetworkConnection
{
public:
    NetworkConnection() = default;
    virtual ~NetworkConnection() = default;
    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    // Registers the game for launch by a lobby program; false: not registered.
    bool RegisterLobbyApplication(const char* programName);

    bool m_lobbyConnected = false; // a lobby program started the game and connected it
    bool m_isHost = false;         // this machine hosts the session
};
