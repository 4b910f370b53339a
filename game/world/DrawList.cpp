#include "DrawList.h"

namespace
{

DrawList* s_drawList = nullptr;

} // namespace

void DrawList::CreateGlobal()
{
    if (s_drawList == nullptr)
    {
        s_drawList = new DrawList();
    }
}

DrawList* DrawList::GetGlobal()
{
    return s_drawList;
}

void DrawList::ReleaseVideoSurfaces() {}

void DrawList::CreateSpareSurface() {}

void DrawList::ReleaseAndRestoreVideo() {}
