#pragma once

#include "NetworkConnection.h"

#include "Sys/KSysString.h"

// The one network game session of the program. Still minimal: no session is ever joined, so a
// lobby never connects the game, there are no messages to receive and chat lines
// go nowhere.
class NetworkSession : public NetworkConnection
{
public:
    NetworkSession();

    // Every slot empty and no session: the state of a machine in no session.
    void Reset();
    // Joins the session when a lobby program started the game; called once before the frame loop.
    void ConnectFromLobby();
    // Leaves the session.
    void Leave();
    // The end of a match: the host tells the others.
    void EndGame();
    // The per-frame receive loop of a network game.
    void ReceiveMessages();
    // Builds this machine's squads from the character slots, keeping the character ids of the
    // slots when asked. Still minimal: there are no slots, so no squad is made.
    void SetUpLocalCharacters(bool keepIds);
    // After the level has loaded: this machine is ready for the match.
    void SendClientReady();
    // Sends a chat line to the other players; received lines wait for PopChatLine, which gives
    // the oldest one (false when none waits).
    void SendChat(const char* text);
    bool PopChatLine(Karvo::KSysString& text);
};

// The one session: made by CreateNetworkSession at start-up, deleted by DestroyNetworkSession at
// exit; null outside that time.
NetworkSession* GetNetworkSession();
void CreateNetworkSession();
void DestroyNetworkSession();
