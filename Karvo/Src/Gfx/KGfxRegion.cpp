/*
 * Keeps a pixel area as bands of rectangles and combines areas by union, intersection and
 * difference. A region is its box alone while it is empty or a plain rectangle; otherwise it has a
 * list of bands sorted by y, each reaching down to the next, the last without spans. A band's
 * spans are sorted x values that alternately open and close a covered stretch. Set operations
 * detach the region's own list, walk it beside the operand's and store the new list. BuildRectList
 * then flattens the region into rectangles that GetRect hands out.
 */
#include "Gfx/KGfxRegion.h"

#include "Sys/KSysLog.h"
#include "Sys/KSysRecordPool.h"

#include <algorithm>

namespace Karvo
{

namespace
{

using Span = KGfxRegion::Span;
using Band = KGfxRegion::Band;
using RectNode = KGfxRegion::RectNode;

constexpr size_t kNodesPerBlock = 100;

// The pools outlive every region, static ones included: they are never destroyed, and the
// process gives their blocks back when it ends.
KSysRecordPool& SpanPool()
{
    static KSysRecordPool* pool = new KSysRecordPool(sizeof(Span), kNodesPerBlock);
    return *pool;
}

KSysRecordPool& BandPool()
{
    static KSysRecordPool* pool = new KSysRecordPool(sizeof(Band), kNodesPerBlock);
    return *pool;
}

KSysRecordPool& RectPool()
{
    static KSysRecordPool* pool = new KSysRecordPool(sizeof(RectNode), kNodesPerBlock);
    return *pool;
}

// Bands and spans hold 16-bit coordinates, while offsets and the box use 32 bits. A sum beyond the
// range wraps, so 32760 + 10 becomes -32766, and areas have to stay within -32768..32767.
int16_t Moved(int16_t value, int32_t delta)
{
    return static_cast<int16_t>(value + delta);
}

// Appends nodes at the end of a singly linked list.
template <class Node> struct ListBuilder
{
    Node* first = nullptr;
    Node* last = nullptr;

    // Overwrites node->next, so a caller that moves nodes over from another list has to read next
    // first.
    void Append(Node* node)
    {
        node->next = nullptr;
        if (last)
            last->next = node;
        else
            first = node;
        last = node;
    }
    // Appends a chain that is already linked.
    void AppendChain(Node* chain)
    {
        if (!chain)
            return;
        if (last)
            last->next = chain;
        else
            first = chain;
        for (last = chain; last->next; last = last->next)
        {
        }
    }
};

Span* NewSpan(int16_t x)
{
    Span* span = static_cast<Span*>(SpanPool().Take());
    span->x = x;
    return span;
}

Band* NewBand(int16_t y, Span* spans)
{
    Band* band = static_cast<Band*>(BandPool().Take());
    band->y = y;
    band->spans = spans;
    return band;
}

void FreeSpans(Span* span)
{
    while (span)
    {
        // Read before the node goes back to the pool, which may hand it out again.
        Span* next = span->next;
        SpanPool().GiveBack(span);
        span = next;
    }
}

// Frees bands from first up to, not including, end, with their spans.
void FreeBands(Band* first, const Band* end = nullptr)
{
    // end has to be null or a band reachable from first; it and the bands after it stay alive.
    while (first != end)
    {
        Band* next = first->next;
        FreeSpans(first->spans);
        BandPool().GiveBack(first);
        first = next;
    }
}

Span* CopySpans(const Span* span, int32_t dx)
{
    ListBuilder<Span> copy;
    for (; span; span = span->next)
        copy.Append(NewSpan(Moved(span->x, dx)));
    return copy.first;
}

Band* CopyBand(const Band* band, int32_t dx, int32_t dy)
{
    return NewBand(Moved(band->y, dy), CopySpans(band->spans, dx));
}

Band* CopyBands(const Band* band, int32_t dx, int32_t dy)
{
    ListBuilder<Band> copy;
    for (; band; band = band->next)
        copy.Append(CopyBand(band, dx, dy));
    return copy.first;
}

// The band list of a simple region: its box as one band, then the bottom edge.
Band* BandsOfBox(const KGfxRect& box)
{
    // A box from (0, 0) to (10, 5) becomes band 0 with spans 0 and 10, then band 5 without spans.
    Span* left = NewSpan(static_cast<int16_t>(box.left));
    left->next = NewSpan(static_cast<int16_t>(box.right));
    Band* top = NewBand(static_cast<int16_t>(box.top), left);
    top->next = NewBand(static_cast<int16_t>(box.bottom), nullptr);
    return top;
}

// The band list of an operand, made from its box for the time of one operation when it has none.
class OperandBands
{
public:
    explicit OperandBands(const KGfxRegion& region)
    {
        // An existing list is only borrowed: m_made stays null and the destructor frees nothing.
        // The object has to outlive the walk, which keeps pointers into the list.
        if (!region.GetBands())
        {
            KGfxRect box;
            region.GetBox(box);
            m_made = BandsOfBox(box);
        }
        m_bands = m_made ? m_made : region.GetBands();
    }
    ~OperandBands() { FreeBands(m_made); }
    OperandBands(const OperandBands&) = delete;
    OperandBands& operator=(const OperandBands&) = delete;

    const Band* Get() const { return m_bands; }

private:
    Band* m_made = nullptr;
    const Band* m_bands = nullptr;
};

enum class SetOp
{
    Union,
    Intersection,
    Difference,
};

// The state bits say which lists are inside a span: 1 the first, 2 the second.
bool EmitsAt(SetOp op, int state)
{
    // Each op names the state on one side of its edges: outside both for a union, inside both for
    // an intersection, inside the first alone for a difference.
    switch (op)
    {
    case SetOp::Union:
        return state == 0;
    case SetOp::Intersection:
        return state == 3;
    case SetOp::Difference:
        return state == 1;
    }
    return false;
}

// One pass over two sorted x lists; the second list's x values are moved by dx.
Span* MergeSpans(const Span* first, const Span* second, int32_t dx, SetOp op)
{
    ListBuilder<Span> result;
    int state = 0;
    // Each x toggles the bit of its list, and an edge is written where the state named by EmitsAt
    // is entered or left. For first 0, 10 and second 5, 15 the states run 1, 3, 2: a union writes
    // 0, an intersection 5 and 10, a difference 0 and 5.
    while (first && second)
    {
        const int16_t firstX = first->x;
        const int16_t secondX = Moved(second->x, dx);
        const int before = state;
        int16_t x;
        if (firstX < secondX)
        {
            x = firstX;
            state ^= 1;
            first = first->next;
        }
        else if (secondX < firstX)
        {
            x = secondX;
            state ^= 2;
            second = second->next;
        }
        else
        {
            // Equal x values toggle together. With 0, 10 and 10, 20 the state goes from 1 to 2 at
            // 10, so a union writes no edge there and the stretches join.
            x = firstX;
            state ^= 3;
            first = first->next;
            second = second->next;
        }
        if (EmitsAt(op, before) || EmitsAt(op, state))
            result.Append(NewSpan(x));
    }
    // The list that ran out is outside from here on, since its edges come in pairs. A union takes
    // the rest of the other list, which adds 15 in the example above; a difference takes the rest
    // of the first; an intersection has nothing left to add.
    if (op == SetOp::Union)
    {
        result.AppendChain(first ? CopySpans(first, 0) : CopySpans(second, dx));
    }
    else if (op == SetOp::Difference && !second)
    {
        result.AppendChain(CopySpans(first, 0));
    }
    return result.first;
}

bool EqualSpans(const Span* a, const Span* b)
{
    for (; a && b; a = a->next, b = b->next)
    {
        if (a->x != b->x)
            return false;
    }
    return a == nullptr && b == nullptr;
}

// Walks two band lists row by row, appending one merged band per row at which either list has a
// band. The current span list of a side is the spans of its last band reached (empty before the
// first). Returns the first band of the first list that was not reached.
struct BandWalk
{
    const Band* first;
    const Band* second;
    const Span* firstSpans = nullptr;
    const Span* secondSpans = nullptr;
    int32_t dx = 0;
    int32_t dy = 0;

    const Band* Run(ListBuilder<Band>& result, SetOp op)
    {
        // Intersection and difference drop empty bands until something is covered, so an empty
        // result list means an empty region. Later empty bands are kept, because they close the
        // band above.
        const bool skipLeadingEmpty = op != SetOp::Union;
        while (first && second)
        {
            // Bands already passed have to stay allocated until Run is done, because firstSpans
            // and secondSpans still point into them.
            const int16_t firstY = first->y;
            const int16_t secondY = Moved(second->y, dy);
            const int16_t y = std::min(firstY, secondY);
            if (firstY == y)
            {
                firstSpans = first->spans;
                first = first->next;
            }
            if (secondY == y)
            {
                secondSpans = second->spans;
                second = second->next;
            }
            Span* merged = MergeSpans(firstSpans, secondSpans, dx, op);
            if (!merged && skipLeadingEmpty && !result.first)
                continue;
            result.Append(NewBand(y, merged));
        }
        return first;
    }
};

} // namespace

KGfxRegion::KGfxRegion(const KGfxRect& rect) : m_box(rect) {}

Band* KGfxRegion::DetachBands()
{
    // Ownership passes to the caller; a simple region gets a list made from its box. Until m_bands
    // is set again, GetType sees only the box.
    Band* bands = m_bands ? m_bands : BandsOfBox(m_box);
    m_bands = nullptr;
    return bands;
}

KGfxRegion::~KGfxRegion()
{
    FreeRectList();
    FreeBands(m_bands);
}

void KGfxRegion::SetEmpty()
{
    FreeBands(m_bands);
    m_bands = nullptr;
    m_box = {0, 0, 0, 0};
    m_coalesced = true;
}

int32_t KGfxRegion::GetType() const
{
    // A band list makes the region complex even if it covers a single rectangle, as after the
    // union of two equal rectangles.
    if (m_bands)
        return KGfxRegionComplex;
    return m_box.IsEmpty() ? KGfxRegionEmpty : KGfxRegionSimple;
}

int32_t KGfxRegion::GetBox(KGfxRect& box) const
{
    box = m_box;
    return GetType();
}

int32_t KGfxRegion::Union(const KGfxRegion& other, int32_t dx, int32_t dy)
{
    if (&other == this)
    {
        // Detaching the own list would also take it away from the operand, so a union with itself
        // works on a copy.
        KGfxRegion copy;
        copy.Union(other, 0, 0);
        return Union(copy, dx, dy);
    }
    m_coalesced = false;
    const KGfxRect movedBox = {other.m_box.left + dx, other.m_box.top + dy, other.m_box.right + dx,
                               other.m_box.bottom + dy};
    if (GetType() == KGfxRegionEmpty)
    {
        SetEmpty();
        m_box = movedBox;
        if (other.m_bands)
            m_bands = CopyBands(other.m_bands, dx, dy);
        // The copy may hold equal successive bands, so it is not known to be coalesced.
        m_coalesced = false;
        return GetType();
    }
    if (other.GetType() == KGfxRegionEmpty)
        return GetType();

    Band* own = DetachBands();
    const OperandBands operand(other);
    BandWalk walk{own, operand.Get()};
    walk.dx = dx;
    walk.dy = dy;

    ListBuilder<Band> result;
    const int16_t otherFirstY = Moved(walk.second->y, dy);
    const int16_t ownFirstY = own->y;
    Band* ownRest = own;
    if (otherFirstY > ownFirstY)
    {
        // Own bands above the other region's first row stay as they are.
        while (ownRest && ownRest->y < otherFirstY)
        {
            // firstSpans follows the bands moved over, so the first merged row knows what is open
            // on this side. If this region ends above the other, ownRest becomes null and Run has
            // nothing to do.
            Band* next = ownRest->next;
            result.Append(ownRest);
            walk.firstSpans = ownRest->spans;
            ownRest = next;
        }
        walk.first = ownRest;
    }
    else if (otherFirstY < ownFirstY)
    {
        while (walk.second && Moved(walk.second->y, dy) < ownFirstY)
        {
            // The copy is moved by dx, but secondSpans keeps the unmoved list, since MergeSpans
            // adds dx itself.
            result.Append(CopyBand(walk.second, dx, dy));
            walk.secondSpans = walk.second->spans;
            walk.second = walk.second->next;
        }
    }

    const Band* unreached = walk.Run(result, SetOp::Union);
    // Bands the walk passed have been replaced by merged ones and are freed. Run ends when one
    // list does, so at most one has a rest: this region's is relinked as it is, the operand's is
    // copied.
    FreeBands(ownRest, unreached);
    if (unreached)
        result.AppendChain(const_cast<Band*>(unreached));
    else
        result.AppendChain(CopyBands(walk.second, dx, dy));
    m_bands = result.first;

    KGfxUnionRect(m_box, m_box, movedBox);
    return GetType();
}

int32_t KGfxRegion::UnionRect(const KGfxRect& rect, int32_t dx, int32_t dy)
{
    const KGfxRegion simple(rect);
    return Union(simple, dx, dy);
}

int32_t KGfxRegion::Intersect(const KGfxRegion& other)
{
    if (&other == this)
    {
        m_coalesced = false;
        return GetType();
    }
    m_coalesced = false;
    if (GetType() == KGfxRegionEmpty || other.GetType() == KGfxRegionEmpty)
    {
        SetEmpty();
        return GetType();
    }
    KGfxRect box;
    KGfxIntersectRect(box, m_box, other.m_box);
    // Two simple regions need no bands. Boxes that do not overlap leave {0, 0, 0, 0}, which
    // GetType reports as empty.
    if (!m_bands && !other.m_bands)
    {
        SetEmpty();
        m_box = box;
        return GetType();
    }

    Band* own = DetachBands();
    const OperandBands operand(other);
    BandWalk walk{own, operand.Get()};
    ListBuilder<Band> result;
    walk.Run(result, SetOp::Intersection);
    // The merged bands have spans of their own, so the whole old list can go, but only after Run,
    // which reads it. No rest is appended: the list that ends first does so with an empty band,
    // which closes the result.
    FreeBands(own);

    if (!result.first)
    {
        SetEmpty();
        return GetType();
    }
    m_bands = result.first;
    // The overlap of both boxes can be larger than what the bands cover.
    m_box = box;
    return GetType();
}

int32_t KGfxRegion::IntersectRect(const KGfxRect& rect)
{
    const KGfxRegion simple(rect);
    return Intersect(simple);
}

int32_t KGfxRegion::Subtract(const KGfxRegion& other)
{
    if (&other == this)
    {
        SetEmpty();
        return GetType();
    }
    m_coalesced = false;
    if (GetType() == KGfxRegionEmpty)
    {
        SetEmpty();
        return GetType();
    }
    if (other.GetType() == KGfxRegionEmpty)
        return GetType();

    Band* own = DetachBands();
    const OperandBands operand(other);
    BandWalk walk{own, operand.Get()};
    const int16_t otherFirstY = walk.second->y;
    const int16_t ownFirstY = own->y;
    m_box.top = std::min<int32_t>(ownFirstY, otherFirstY);

    ListBuilder<Band> result;
    Band* ownRest = own;
    // Own bands above the other region stay; the other's bands above this region take nothing.
    while (ownRest && ownRest->y < otherFirstY)
    {
        Band* next = ownRest->next;
        result.Append(ownRest);
        walk.firstSpans = ownRest->spans;
        ownRest = next;
    }
    walk.first = ownRest;
    while (walk.second && walk.second->y < ownFirstY)
    {
        // Nothing is written for these rows, but their spans still count: when 0..100 is
        // subtracted from 50..80, the band at 0 applies as the walk starts at 50.
        walk.secondSpans = walk.second->spans;
        walk.second = walk.second->next;
    }

    Band* unreached = const_cast<Band*>(walk.Run(result, SetOp::Difference));
    FreeBands(ownRest, unreached);
    // Like the merged bands, the rest does not start with empty bands: a result that covers
    // nothing is the empty region.
    if (!result.first)
    {
        // covered stops at the first band with spans, or at null when the rest covers nothing,
        // which leads to SetEmpty below.
        Band* covered = unreached;
        while (covered && !covered->spans)
            covered = covered->next;
        FreeBands(unreached, covered);
        unreached = covered;
    }
    result.AppendChain(unreached);

    if (!result.first)
    {
        SetEmpty();
        return GetType();
    }
    m_bands = result.first;
    return GetType();
}

int32_t KGfxRegion::SubtractRect(const KGfxRect& rect)
{
    const KGfxRegion simple(rect);
    return Subtract(simple);
}

int32_t KGfxRegion::Offset(int32_t dx, int32_t dy)
{
    if (GetType() == KGfxRegionEmpty)
        return KGfxRegionEmpty;
    // Equal bands stay equal under a move, so m_coalesced keeps its value. Rectangles built
    // earlier are not moved; BuildRectList has to run again.
    m_box = {m_box.left + dx, m_box.top + dy, m_box.right + dx, m_box.bottom + dy};
    for (Band* band = m_bands; band; band = band->next)
    {
        band->y = Moved(band->y, dy);
        for (Span* span = band->spans; span; span = span->next)
            span->x = Moved(span->x, dx);
    }
    return GetType();
}

bool KGfxRegion::RectInRegion(const KGfxRect& rect) const
{
    // Nothing is covered by an empty region, and an empty rectangle has no pixels to cover.
    if (GetType() == KGfxRegionEmpty || rect.IsEmpty())
        return false;
    KGfxRect hit;
    if (!m_bands)
        return KGfxIntersectRect(hit, m_box, rect);
    // One shared pixel is enough for true. The loop stops before the last band, which only
    // supplies the bottom edge of the one above.
    for (const Band* band = m_bands; band->next; band = band->next)
    {
        for (const Span* span = band->spans; span && span->next; span = span->next->next)
        {
            const KGfxRect piece = {span->x, band->y, span->next->x, band->next->y};
            if (KGfxIntersectRect(hit, piece, rect))
                return true;
        }
    }
    return false;
}

void KGfxRegion::Coalesce()
{
    if (!m_bands || m_coalesced)
        return;
    Band* band = m_bands;
    while (band->next)
    {
        Band* next = band->next;
        // The upper band stays current after a merge, so a run of equal bands folds into one:
        // bands at 0, 5 and 9 with spans 0, 10 become the band at 0. Two empty neighbours are not
        // merged.
        if (band->spans && next->spans && EqualSpans(band->spans, next->spans))
        {
            band->next = next->next;
            // Without this cut FreeBands would free the rest of the list too.
            next->next = nullptr;
            FreeBands(next);
        }
        else
        {
            band = next;
        }
    }
    m_coalesced = true;
}

int32_t KGfxRegion::BuildRectList(bool coalesceFirst)
{
    if (coalesceFirst)
        Coalesce();
    // The list is a snapshot that later set operations do not update. Freeing the old one also
    // resets m_rectCount, which counts up from 0 below.
    FreeRectList();
    ListBuilder<RectNode> list;
    const auto append = [&list](const KGfxRect& rect)
    {
        RectNode* node = static_cast<RectNode*>(RectPool().Take());
        node->rect = rect;
        list.Append(node);
    };
    if (m_bands)
    {
        for (const Band* band = m_bands; band->next; band = band->next)
        {
            for (const Span* span = band->spans; span && span->next; span = span->next->next)
            {
                append({span->x, band->y, span->next->x, band->next->y});
                ++m_rectCount;
            }
        }
    }
    else if (!m_box.IsEmpty())
    {
        append(m_box);
        ++m_rectCount;
    }
    m_firstRect = list.first;
    return m_rectCount;
}

void KGfxRegion::GetRect(int32_t index, KGfxRect& rect) const
{
    // The cursor remembers the last node, so rising indexes cost one step each, while a smaller
    // index restarts at the head. The index has to be below the count from BuildRectList, as the
    // walk does not test for the end.
    if (!m_cursorNode || index < m_cursorIndex)
    {
        m_cursorNode = m_firstRect;
        m_cursorIndex = 0;
    }
    while (m_cursorIndex < index)
    {
        m_cursorNode = m_cursorNode->next;
        ++m_cursorIndex;
    }
    rect = m_cursorNode->rect;
}

void KGfxRegion::Dump()
{
    // Dumping changes the region's storage: equal bands are merged and the rectangle list is
    // replaced.
    const int32_t count = BuildRectList(true);
    for (int32_t index = 0; index < count; ++index)
    {
        KGfxRect rect;
        GetRect(index, rect);
        KSysLog("[%d] (%3d, %3d, %3d, %3d)\n", index, rect.left, rect.top, rect.right, rect.bottom);
    }
    KSysLog("---------------------\n");
}

void KGfxRegion::FreeRectList()
{
    for (RectNode* node = m_firstRect; node;)
    {
        RectNode* next = node->next;
        RectPool().GiveBack(node);
        node = next;
    }
    m_firstRect = nullptr;
    m_rectCount = 0;
    // The cursor points into the list just freed, so it has to be reset with it.
    m_cursorNode = nullptr;
    m_cursorIndex = 0;
}

} // namespace Karvo
