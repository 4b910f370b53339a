#pragma once

// Shared by the world frame tests: a hand-built world on the test system clock with a stopwatch
// of the test's own, the game object's match and draw fields reset, and world objects of chosen
// classes that record their updates.

#include "../world/WorldFixture.h"

#include "world/DaubrixObject.h"
#include "world/World.h"
#include "world/art/BaseObjectHandle.h"

#include "app/match/Game.h"

#include "Sys/KSysStopwatch.h"
#include "platform/system/TestSystemBackend.h"

#include <string>
#include <vector>

namespace WorldTest
{

// An object of the class that writes its name into the log at each update it runs (once per
// update stamp, as every world object does).
template <class Base> class Recording : public Base
{
public:
    Recording(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
    {
    }

    void Update(uint16_t stamp) override
    {
        if (stamp == this->GetUpdateStamp())
        {
            return;
        }
        this->SetUpdateStamp(stamp);
        m_log.push_back(m_name);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class WorldFrameFixture : public WorldFixture
{
protected:
    WorldFrameFixture()
    {
        World::SetStopwatch(&m_stopwatch);
        m_stopwatch.SetElapsed(0);
        ResetGameFrame();
        m_world->SetViewRect({96, 0, 576, 480});
    }

    ~WorldFrameFixture() override
    {
        World::SetStopwatch(nullptr);
        ResetGameFrame();
    }

    static void ResetGameFrame()
    {
        Game* game = Game::Get();
        game->m_matchRunning = false;
        game->m_seeThrough = true;
        game->m_layerOption = true;
        game->m_squads.RemoveAll();
        game->m_localSquad = nullptr;
        OverheadViewShown = false;
    }

    // The object, given the base object, enters the world at (x, y, z) and with it its grid.
    template <class Object>
    Object* Enter(Object* object, const char* baseName, int32_t x, int32_t y, int32_t z = 0)
    {
        BaseObjectHandle* handle = m_resources.Database().FindBaseObject(baseName);
        object->AttachBaseObject(handle);
        Karvo::KSysObject::Release(handle);
        m_world->AddObject(object);
        object->SetPosition(x, y, z);
        object->AddToWorld();
        return object;
    }

    // One world update at the stopwatch time.
    void UpdateAt(uint32_t time)
    {
        m_stopwatch.SetElapsed(time);
        m_world->Update();
    }

    platform::system::TestSystemBackend m_system;
    platform::system::ScopedBackend m_installed{m_system};
    Karvo::KSysStopwatch m_stopwatch;
};

} // namespace WorldTest
