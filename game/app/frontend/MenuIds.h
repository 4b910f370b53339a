/*
 * Numbers the menus without gaps from 0x4E to 0x5E, so that an id serves as a window id and, less
 * First, as an index into the table in MenuManager.cpp.
 */
#pragma once

#include <cstdint>

// The window ids of the menus; each names the menu shown by MenuManager::ShowMenu.
namespace MenuId
{
inline constexpr int32_t MainMenu = 0x4E;
inline constexpr int32_t NetworkMenu = 0x4F;
inline constexpr int32_t OptionsMenu = 0x50;
inline constexpr int32_t HostJoinMenu = 0x51;
inline constexpr int32_t HostMenu = 0x52;
inline constexpr int32_t JoinMenu = 0x53;
inline constexpr int32_t SignInMenu = 0x54;
inline constexpr int32_t AboutMenu = 0x55;
inline constexpr int32_t RuleMenu = 0x56;
inline constexpr int32_t RulesMenu = 0x57;
inline constexpr int32_t LeagueMenu = 0x58;
inline constexpr int32_t HostWaitingMenu = 0x59;
inline constexpr int32_t JoinLobbyMenu = 0x5A;
inline constexpr int32_t YouWonMenu = 0x5B;
inline constexpr int32_t CreditMenu = 0x5C;
inline constexpr int32_t SetControlMenu = 0x5D;
inline constexpr int32_t OrlaventCreditButtonMenu = 0x5E;

// These bound the id check and the loop in DestroyAll. A menu added at the end moves Last and
// needs its row at the same place in kMenus.
inline constexpr int32_t First = MainMenu;
inline constexpr int32_t Last = OrlaventCreditButtonMenu;
} // namespace MenuId
