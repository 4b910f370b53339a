#pragma once

// Movies of a test class, made through its class record as the application makes its movies:
// they record their calls and end when the test says.

#include "Gfx/KGfxMovie.h"

#include <functional>
#include <string>
#include <vector>

// What the test movies did, and what the next one does.
struct MovieScript
{
    static MovieScript& Instance()
    {
        static MovieScript script;
        return script;
    }

    void Clear() { *this = MovieScript(); }

    bool opens = true;
    // Updates after which the movie stops playing by itself; -1: never.
    int framesLong = -1;
    std::vector<std::string> calls;
    int live = 0;
    // Called as a movie is deleted.
    std::function<void()> onDelete;
};

class TestMovie : public Karvo::KGfxMovie
{
    KSYS_DECLARE_CLASS(TestMovie)

public:
    TestMovie() { ++MovieScript::Instance().live; }
    ~TestMovie() override
    {
        --MovieScript::Instance().live;
        if (MovieScript::Instance().onDelete)
        {
            MovieScript::Instance().onDelete();
        }
    }

    bool Open(const Karvo::KSysString& name, Karvo::KGfxSurface*, int32_t fitMode) override
    {
        Record("open " + std::string(name.GetText()) + " " + std::to_string(fitMode));
        return MovieScript::Instance().opens;
    }
    int32_t GetWidth() override { return 640; }
    int32_t GetHeight() override { return 480; }
    void Play() override
    {
        Record("play");
        SetPlaying(true);
        m_framesLeft = MovieScript::Instance().framesLong;
    }
    void Stop() override
    {
        Record("stop");
        SetPlaying(false);
    }
    void Update(Karvo::KGfxSurface*) override
    {
        Record("update");
        if (m_framesLeft > 0 && --m_framesLeft == 0)
        {
            SetPlaying(false);
        }
    }
    void Service() override {}
    void Rewind() override {}

private:
    static void Record(const std::string& call) { MovieScript::Instance().calls.push_back(call); }

    int m_framesLeft = -1;
};
