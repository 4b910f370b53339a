#pragma once

#include "characters/Squad.h"

// The brain of a computer team: it hands out the striker, waiter and patroller roles to its
// characters and changes them as the match goes; and the brains by league and for the training
// level. Still minimal: no roles are handed out yet.
class AIPlayer : public Squad
{
};

class AmateurAIPlayer : public AIPlayer
{
};

class ProfessionalAIPlayer : public AIPlayer
{
};

class AllStarAIPlayer : public AIPlayer
{
};

class TutorialAIPlayer : public AIPlayer
{
};
