/*
 * Lets a test build nested script tables in code and then see what the code under test asked for
 * and drew. Description puts a type name and its attribute table in one list, and such a list can
 * be an item of another. StubFactory keeps one reference to an added object and hands out a
 * further one with each load that succeeds. RecordingImage stores its draws in call order, and
 * both classes leave their records public for the test to compare.
 */
#pragma once

// Shared by the element tests: descriptions built value by value, images that record where they
// are drawn, and a factory that serves prepared objects by name.

#include "Gfx/KGfxFactory.h"
#include "Gfx/KGfxImage.h"
#include "Sys/KSysScriptValue.h"

#include "ArtTestSupport.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ArtTest
{

inline Karvo::KSysScriptValue Str(const char* text)
{
    Karvo::KSysScriptValue value;
    value.SetString(text);
    return value;
}

inline Karvo::KSysScriptValue Int(int32_t number)
{
    Karvo::KSysScriptValue value;
    value.SetInt(number);
    return value;
}

inline Karvo::KSysScriptValue Real(float number)
{
    Karvo::KSysScriptValue value;
    value.SetReal(number);
    return value;
}

inline Karvo::KSysScriptValue List(std::initializer_list<Karvo::KSysScriptValue> items)
{
    Karvo::KSysScriptValue value;
    value.SetTable();
    for (const Karvo::KSysScriptValue& item : items)
    {
        value.InsertChild(item, -1);
    }
    return value;
}

using Attributes = std::vector<std::pair<const char*, Karvo::KSysScriptValue>>;

inline Karvo::KSysScriptValue Table(const Attributes& attributes)
{
    Karvo::KSysScriptValue table;
    table.SetTable();
    for (const auto& [name, item] : attributes)
    {
        // The attributes are const, so the name is set on a copy, and before the insertion, so
        // that the table receives an item that already has its name.
        Karvo::KSysScriptValue named = item;
        named.SetName(name);
        table.InsertChild(named, -1);
    }
    return table;
}

// [type, {attributes}]
inline Karvo::KSysScriptValue Description(const char* type, const Attributes& attributes)
{
    return List({Str(type), Table(attributes)});
}

// An image that records each Draw instead of drawing.
class RecordingImage : public Karvo::KGfxImage
{
public:
    struct Call
    {
        int32_t x;
        int32_t y;
        uint32_t flags;
        uint32_t key;
    };

    RecordingImage(uint16_t width, uint16_t height)
    {
        Karvo::KGfxImageHeader header =
            ImageTest::PlainHeader(width, height, Karvo::KGfxPixelFormat565);
        header.logicalWidth = width;
        header.logicalHeight = height;
        m_header = header;
        SetPixelFormatId(Karvo::KGfxPixelFormat565);
        // This reference stands apart from those taken by a factory or an element, so their
        // matched AddRef and Release pairs cannot use it up.
        AddRef();
    }

    // The surface is never touched, so it may be null here; the four unnamed numbers are not
    // recorded.
    void Draw(Karvo::KGfxSurface*, int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t,
              uint32_t flags, uint32_t key) override
    {
        calls.push_back({x, y, flags, key});
    }

    std::vector<std::pair<int32_t, int32_t>> Points() const
    {
        std::vector<std::pair<int32_t, int32_t>> points;
        for (const Call& call : calls)
        {
            points.emplace_back(call.x, call.y);
        }
        return points;
    }

    std::vector<Call> calls;
};

// A factory that hands out the objects it was given, by exact name, and notes every request.
class StubFactory : public Karvo::KGfxFactory
{
public:
    // Gives back the references that Add took. Those handed out by loads remain with their
    // callers.
    ~StubFactory() override
    {
        for (auto& [name, object] : m_objects)
        {
            Karvo::KSysObject::Release(object);
        }
    }

    // Takes a reference of its own on object.
    void Add(const std::string& name, Karvo::KSysObject* object)
    {
        object->AddRef();
        m_objects[name] = object;
    }

    Karvo::KGfxImage* LoadImage(const char* name, Karvo::KSysFile*) override
    {
        return Take<Karvo::KGfxImage>(name);
    }
    Karvo::KGfxAnimation* LoadAnimation(const char* name, Karvo::KSysFile*) override
    {
        return Take<Karvo::KGfxAnimation>(name);
    }
    unsigned Release(Karvo::KSysObject* object) override
    {
        return Karvo::KSysObject::Release(object);
    }

    std::vector<std::string> requested;

private:
    template <class Kind> Kind* Take(const char* name)
    {
        // Noted before the lookup, so a request for an unknown name is recorded too.
        requested.emplace_back(name);
        auto found = m_objects.find(name);
        if (found == m_objects.end())
        {
            return nullptr;
        }
        found->second->AddRef();
        // The cast is not checked: an object must be loaded as the kind it was added as.
        return static_cast<Kind*>(found->second);
    }

    std::map<std::string, Karvo::KSysObject*> m_objects;
};

} // namespace ArtTest
