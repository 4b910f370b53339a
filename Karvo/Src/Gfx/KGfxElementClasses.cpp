// The engine's own kinds of display element, registered under their type names.

#include "Gfx/KGfxElement.h"
#include "Gfx/KGfxElementAnimation.h"
#include "Gfx/KGfxElementImage.h"
#include "Gfx/KGfxElementImageFrame.h"
#include "Gfx/KGfxElementMovie.h"
#include "Gfx/KGfxElementSolidRectangle.h"
#include "Gfx/KGfxElementSurface.h"

namespace Karvo
{

// Pairs type names with the classes that serve them. The two are separate: "Image" stands for
// KGfxElementImage, so renaming a class need not change its registered name. A further kind of
// element needs its own line here.
void KGfxElement::RegisterElementClasses()
{
    RegisterClass("Image", KSYS_CLASS(KGfxElementImage));
    RegisterClass("Animation", KSYS_CLASS(KGfxElementAnimation));
    RegisterClass("SolidRectangle", KSYS_CLASS(KGfxElementSolidRectangle));
    RegisterClass("ImageFrame", KSYS_CLASS(KGfxElementImageFrame));
    RegisterClass("Surface", KSYS_CLASS(KGfxElementSurface));
    RegisterClass("Movie", KSYS_CLASS(KGfxElementMovie));
}

} // namespace Karvo
