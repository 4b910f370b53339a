/*
 * Loads images, animations and fonts by name and keeps them in a reference-counted cache. A loader
 * turns the name into a lower-case key, looks it up, and on a miss reads the file, finishes the
 * object and caches it. Two maps share the same entries, one by object and one by key, and have to
 * be changed together. The cache holds one reference per entry and the caller gets another, which
 * it must release. Fonts and animations load their images through the same cache.
 */
#include "Gfx/KGfxDefaultFactory.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxDataName.h"
#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxImageAlphaTE.h"
#include "Gfx/KGfxImageRef.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstring>

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxDefaultFactory, KGfxFactory)

namespace
{

constexpr uint16_t kHeapPool = 2;

// The characters a font loaded by name imports: 32 to 223.
const char* FontCharacters()
{
    static const char* const characters = []
    {
        // 192 characters and the terminator; code 223 lands at index 191.
        static char text[193];
        for (int code = 32; code < 224; ++code)
        {
            text[code - 32] = static_cast<char>(code);
        }
        text[192] = 0;
        return text;
    }();
    return characters;
}

// The text from the key's last ".", or "" without one.
const char* Extension(const KSysString& key)
{
    const char* dot = std::strrchr(key.GetText(), '.');
    return dot ? dot : "";
}

// Null when there is no record or the class has no create function.
KSysObject* CreateInHeap(const KSysClassRecord* record)
{
    return record && record->create ? record->create(kHeapPool) : nullptr;
}

} // namespace

KGfxDefaultFactory::KGfxDefaultFactory() : m_fileClass(KSYS_CLASS(KSysFile)) {}

KGfxDefaultFactory::~KGfxDefaultFactory()
{
    for (auto* assoc = m_objects.GetFirstAssoc(); assoc; assoc = m_objects.GetNextAssoc(assoc))
    {
        FactoryCacheEntry* entry = assoc->value;
        // Gives up the cache's reference alone, so an object still held elsewhere outlives the
        // factory. The maps are emptied after the walk, which still needs their links.
        KSysObject::Release(entry->object);
        delete entry;
    }
    m_objects.RemoveAll();
    m_names.RemoveAll();
}

// "Hero.BMP" and "hero.bmp" give the same key, which also lets the extension tests compare lower
// case only. A name longer than kMaxNameLength is refused, and the loaders then return null; a
// null name becomes the empty key.
bool KGfxDefaultFactory::MakeKey(const char* name, KSysString& key)
{
    const size_t length = name ? std::strlen(name) : 0;
    if (length > size_t{kMaxNameLength})
    {
        return false;
    }
    key = KSysString(name ? name : "", static_cast<int>(length));
    // ASCII capitals only: other bytes of the name stay as they are.
    char* text = key.BeginWrite(static_cast<int>(length));
    for (size_t index = 0; index < length; ++index)
    {
        if (text[index] >= 'A' && text[index] <= 'Z')
        {
            text[index] = static_cast<char>(text[index] - 'A' + 'a');
        }
    }
    key.EndWrite(static_cast<int>(length));
    return true;
}

KSysObject* KGfxDefaultFactory::FindCached(const char* name) const
{
    KSysString key;
    FactoryCacheEntry* entry = nullptr;
    if (!MakeKey(name, key) || !m_names.Lookup(key, entry))
    {
        return nullptr;
    }
    // Adds no reference, unlike the loaders: the pointer is borrowed and may die with the next
    // Purge.
    return entry->object;
}

// Null with hit set means that the name belongs to an object of another kind. The loaders then
// give up instead of replacing it, so an animation cannot be loaded under the key of a cached
// image.
KSysObject* KGfxDefaultFactory::TakeCached(const KSysString& key, const KSysClassRecord* kind,
                                           bool& hit)
{
    FactoryCacheEntry* entry = nullptr;
    hit = m_names.Lookup(key, entry);
    if (!hit || !entry->object->IsKindOf(kind))
    {
        return nullptr;
    }
    entry->object->AddRef();
    return entry->object;
}

void KGfxDefaultFactory::CacheObject(const KSysString& key, KSysObject* object)
{
    // One entry per object: an object cached again leaves its older entry.
    FactoryCacheEntry* older = nullptr;
    if (m_objects.Lookup(object, older))
    {
        RemoveEntry(older);
    }
    // One reference for the cache and one for the caller of the loader.
    object->AddRef();
    object->AddRef();
    auto* entry = new FactoryCacheEntry(key, object, m_tag);
    m_objects.SetAt(object, entry);
    m_names.SetAt(key, entry);
}

void KGfxDefaultFactory::RemoveEntry(FactoryCacheEntry* entry)
{
    m_objects.RemoveKey(entry->object);
    FactoryCacheEntry* named = nullptr;
    // A newer entry may have taken over the name, and its mapping must stay.
    if (m_names.Lookup(entry->name, named) && named == entry)
    {
        m_names.RemoveKey(entry->name);
    }
    // Last, after both maps have let go, since the lookups above read the entry's object and name.
    KSysObject::Release(entry->object);
    delete entry;
}

template <class Test> void KGfxDefaultFactory::RemoveWhere(Test test)
{
    for (auto* assoc = m_objects.GetFirstAssoc(); assoc;)
    {
        // Fetched before the test, because RemoveEntry takes the current association out of the
        // map.
        auto* next = m_objects.GetNextAssoc(assoc);
        if (test(*assoc->value))
        {
            RemoveEntry(assoc->value);
        }
        assoc = next;
    }
}

void KGfxDefaultFactory::Purge()
{
    // A count of 1 means that the cache alone holds the object. If releasing one object drops the
    // count of another already passed in this walk, that one waits for the next Purge.
    RemoveWhere([](const FactoryCacheEntry& entry) { return entry.object->GetRefCount() == 1; });
}

// Drops matching entries even while they are in use: holders keep their object, but the next load
// of that name reads it anew.
bool KGfxDefaultFactory::RemoveByTag(uint32_t tag)
{
    RemoveWhere([tag](const FactoryCacheEntry& entry) { return entry.tag == tag; });
    return true;
}

unsigned KGfxDefaultFactory::Release(KSysObject* object)
{
    return KSysObject::Release(object);
}

void KGfxDefaultFactory::SetDisplayFormat(uint32_t pixelFormat)
{
    // True just for the step from no format to a known one, when images loaded earlier are still
    // unconverted. A later change affects new loads and leaves cached images as they are.
    const bool first = GetDisplayFormat() == 0 && pixelFormat != 0;
    KGfxFactory::SetDisplayFormat(pixelFormat);
    if (!first)
    {
        return;
    }
    for (auto* assoc = m_objects.GetFirstAssoc(); assoc; assoc = m_objects.GetNextAssoc(assoc))
    {
        if (assoc->key->IsKindOf(KSYS_CLASS(KGfxImage)))
        {
            ConvertToDisplayFormat(static_cast<KGfxImage*>(assoc->key));
        }
    }
    // Fonts read their colours from strips that may have been converted just now.
    for (auto* assoc = m_objects.GetFirstAssoc(); assoc; assoc = m_objects.GetNextAssoc(assoc))
    {
        if (assoc->key->IsKindOf(KSYS_CLASS(KGfxBitmapFont)))
        {
            static_cast<KGfxBitmapFont*>(assoc->key)->RefreshColours();
        }
    }
}

void KGfxDefaultFactory::ConvertToDisplayFormat(KGfxImage* image) const
{
    if (GetDisplayFormat() != 0)
    {
        image->ConvertTo(GetDisplayFormat(), 0, nullptr);
    }
}

// Tries the registered file class first and a plain KSysFile second, whether the first could not
// be made, was of the wrong kind or failed to open the name. The caller deletes the file.
KSysFile* KGfxDefaultFactory::OpenByName(const char* name)
{
    KSysObject* made = CreateInHeap(m_fileClass);
    KSysFile* file =
        made && made->IsKindOf(KSYS_CLASS(KSysFile)) ? static_cast<KSysFile*>(made) : nullptr;
    if (!file)
    {
        delete made;
    }
    else if (file->Open(name, KSysFile::AccessRead))
    {
        return file;
    }
    delete file;
    file = new (KSysPoolPlacement{kHeapPool}) KSysFile();
    if (file->Open(name, KSysFile::AccessRead))
    {
        return file;
    }
    delete file;
    return nullptr;
}

KGfxImage* KGfxDefaultFactory::NewImageOfClass() const
{
    KSysObject* made = CreateInHeap(GetImageClass());
    if (made && made->IsKindOf(KSYS_CLASS(KGfxImage)))
    {
        return static_cast<KGfxImage*>(made);
    }
    delete made;
    return nullptr;
}

KGfxImage* KGfxDefaultFactory::ReadImageFile(const char* name, const KSysString& key)
{
    KSysFile* file = OpenByName(name);
    if (!file)
    {
        return nullptr;
    }
    const char* extension = Extension(key);
    KGfxImage* image = nullptr;
    int32_t result = KGfxImage::ResultBadFile;
    if (std::strcmp(extension, ".bmp") == 0)
    {
        image = NewImageOfClass();
        result = image ? KGfxImage::ReadBMP(image, file) : KGfxImage::ResultClassNotRegistered;
    }
    else if (std::strcmp(extension, ".tga") == 0)
    {
        auto* alpha = new (KSysPoolPlacement{kHeapPool}) KGfxImageAlphaTE();
        // Stored before reading, so that the shared failure path below deletes it.
        image = alpha;
        result = KGfxImageAlphaTE::ReadTGA(alpha, file);
        if (result == KGfxImage::ResultOk)
        {
            alpha->Encode();
        }
    }
    else
    {
        // Other extensions leave the choice of image class to Load, which hands the image back
        // through the reference.
        result = KGfxImage::Load(file, image, kHeapPool);
    }
    delete file;
    if (result != KGfxImage::ResultOk)
    {
        delete image;
        return nullptr;
    }
    return image;
}

KGfxImage* KGfxDefaultFactory::LoadImage(const char* name, KSysFile* file)
{
    KSysString key;
    if (!MakeKey(name, key))
    {
        return nullptr;
    }
    bool hit = false;
    if (KSysObject* cached = TakeCached(key, KSYS_CLASS(KGfxImage), hit))
    {
        return static_cast<KGfxImage*>(cached);
    }
    if (hit)
    {
        return nullptr;
    }
    KGfxImage* image = nullptr;
    // A file passed in goes to the general loader whatever the name's extension, and stays the
    // caller's to close; the name then serves as the cache key.
    if (file)
    {
        if (KGfxImage::Load(file, image, kHeapPool) != KGfxImage::ResultOk)
        {
            delete image;
            return nullptr;
        }
    }
    else
    {
        image = ReadImageFile(name, key);
        if (!image)
        {
            return nullptr;
        }
    }
    ConvertToDisplayFormat(image);
    CacheObject(key, image);
    return image;
}

KGfxAnimation* KGfxDefaultFactory::NewAnimationOfClass() const
{
    KSysObject* made = CreateInHeap(GetAnimationClass());
    if (made && made->IsKindOf(KSYS_CLASS(KGfxAnimation)))
    {
        return static_cast<KGfxAnimation*>(made);
    }
    delete made;
    // Falls back to the plain class, where NewImageOfClass returns null; ReadAnimation uses the
    // result without a check.
    return new (KSysPoolPlacement{kHeapPool}) KGfxAnimation();
}

void KGfxDefaultFactory::LoadAnimationImages(KGfxAnimation* animation)
{
    for (int32_t index = 0; index < animation->GetImageCount(); ++index)
    {
        KGfxImageRef* entry = animation->GetImageRef(index);
        if (!KGfxIsSafeDataName(entry->GetName()))
        {
            // A refused name leaves this entry without a newly loaded image, and the rest still
            // load.
            continue;
        }
        KGfxImage* image = LoadImage(entry->GetName(), nullptr);
        entry->SetImage(image);
        // Gives back the reference LoadImage handed out; the cache keeps its own.
        KSysObject::Release(image);
    }
}

KGfxAnimation* KGfxDefaultFactory::ReadAnimation(KSysFile* file)
{
    // The binary form is tried first. If it fails, the text form is read from this same position,
    // which need not be 0 in a file the caller opened.
    const int32_t start = file->GetPosition();
    KGfxAnimation* animation = NewAnimationOfClass();
    if (!animation->Read(file))
    {
        file->Seek(start, 0);
        KSysScriptTokenizer tokenizer;
        tokenizer.Attach(file);
        animation->ReadText(tokenizer);
    }
    if (!animation->AreImagesEmbedded())
    {
        LoadAnimationImages(animation);
    }
    return animation;
}

KGfxAnimation* KGfxDefaultFactory::LoadAnimation(const char* name, KSysFile* file)
{
    KSysString key;
    if (!MakeKey(name, key))
    {
        return nullptr;
    }
    bool hit = false;
    if (KSysObject* cached = TakeCached(key, KSYS_CLASS(KGfxAnimation), hit))
    {
        return static_cast<KGfxAnimation*>(cached);
    }
    if (hit)
    {
        return nullptr;
    }
    KGfxAnimation* animation = nullptr;
    if (file)
    {
        animation = ReadAnimation(file);
    }
    else
    {
        KSysFile* opened = OpenByName(name);
        if (!opened)
        {
            return nullptr;
        }
        animation = ReadAnimation(opened);
        delete opened;
    }
    CacheObject(key, animation);
    return animation;
}

// The file argument is ignored: the glyph image is found by name. "Small.bmp" is cached as image
// "small.bmp" and as font "small.bmp.fnt".
KGfxFont* KGfxDefaultFactory::LoadFont(const char* name, KSysFile*)
{
    KSysString lowered;
    if (!MakeKey(name, lowered))
    {
        return nullptr;
    }
    // The font's key stays apart from its glyph image's.
    KSysString key = lowered;
    if (std::strcmp(Extension(lowered), ".bmp") == 0)
    {
        key += ".fnt";
    }
    bool hit = false;
    if (KSysObject* cached = TakeCached(key, KSYS_CLASS(KGfxFont), hit))
    {
        return static_cast<KGfxFont*>(cached);
    }
    if (hit)
    {
        return nullptr;
    }
    KGfxImage* image = LoadImage(lowered, nullptr);
    if (!image)
    {
        return nullptr;
    }
    auto* font = new (KSysPoolPlacement{kHeapPool}) KGfxBitmapFont();
    if (!font->Import(key, image, FontCharacters()))
    {
        delete font;
        KSysObject::Release(image);
        return nullptr;
    }
    // As on the failure path, the loader's reference to the glyph image is given back; the image's
    // own cache entry still holds one.
    KSysObject::Release(image);
    CacheObject(key, font);
    return font;
}

} // namespace Karvo
