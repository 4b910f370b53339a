/*
 * Refuses lobby registration whatever program name is given, without reading it.
 */
#include "NetworkConnection.h"

bool NetworkConnection::RegisterLobbyApplication(const char*)
{
    return false;
}
