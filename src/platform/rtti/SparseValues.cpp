/*
 * Keeps entries in one block sorted by index, without duplicates, and converts them to and from
 * Value. Set finds the position, builds the payload with Make and shifts the entries behind it;
 * Get finds the position and rebuilds a Value with Read. Text and Other payloads are heap blocks
 * owned by their entry, so an entry that is removed or replaced goes through Release, while moving
 * its bytes hands the ownership on.
 */
#include "platform/rtti/SparseValues.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace qern::rtti {

namespace {

// The payload starts at offset 3 of an 11-byte entry, so it may be misaligned for 8-byte types;
// memcpy avoids dereferencing such an address. T must be the type that was stored.
template <typename T>
T Load(const unsigned char* payload)
{
    T v;
    std::memcpy(&v, payload, sizeof(T));
    return v;
}

template <typename T>
void Store(unsigned char* payload, T v)
{
    static_assert(sizeof(T) <= 8);
    std::memcpy(payload, &v, sizeof(T));
}

// A text kept as its length followed by its UTF-16 units: no QString header
// or wrapper object per stored text.
void* NewText(const QString& s)
{
    // The text "ab" takes 4 + 2 * 2 = 8 bytes. No terminator is stored, so readers must go by the
    // length.
    const std::int32_t size = std::int32_t(s.size());
    void* block = std::malloc(sizeof(std::int32_t) + sizeof(char16_t) * std::size_t(size));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    std::memcpy(static_cast<char*>(block) + sizeof size, s.utf16(), sizeof(char16_t) * std::size_t(size));
    return block;
}

// This QString constructor copies the units, so the result stays valid after the block is freed.
QString ReadText(const void* block)
{
    std::int32_t size = 0;
    std::memcpy(&size, block, sizeof size);
    return QString(reinterpret_cast<const QChar*>(static_cast<const char*>(block) + sizeof size), size);
}

bool SameText(const void* a, const void* b)
{
    std::int32_t sizeA = 0;
    std::int32_t sizeB = 0;
    std::memcpy(&sizeA, a, sizeof sizeA);
    std::memcpy(&sizeB, b, sizeof sizeB);
    // Comparing the lengths first keeps memcmp inside both blocks.
    return sizeA == sizeB
        && std::memcmp(static_cast<const char*>(a) + sizeof sizeA, static_cast<const char*>(b) + sizeof sizeB,
                       sizeof(char16_t) * std::size_t(sizeA))
        == 0;
}

} // namespace

SparseValues::SparseValues(const SparseValues& other)
{
    if (other.m_count == 0)
        return;
    Reserve(int(other.m_count));
    for (int i = 0; i < int(other.m_count); ++i) {
        // Read followed by Make gives the copy its own heap payloads; copying the entry bytes
        // would make two stores free the same pointer.
        m_entries[i] = Make(other.m_entries[i].index, Read(other.m_entries[i]));
        m_count = std::uint32_t(i + 1);
    }
}

SparseValues::SparseValues(SparseValues&& other) noexcept
    : m_entries(std::exchange(other.m_entries, nullptr)), m_count(std::exchange(other.m_count, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{ }

SparseValues& SparseValues::operator=(const SparseValues& other)
{
    if (this != &other) {
        // The copy is complete before the old content is touched, so a failed allocation leaves
        // this store unchanged.
        SparseValues copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SparseValues& SparseValues::operator=(SparseValues&& other) noexcept
{
    // On self-assignment Clear would free the very block about to be taken.
    if (this != &other) {
        Clear();
        m_entries = std::exchange(other.m_entries, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

SparseValues::~SparseValues() { Clear(); }

void SparseValues::Clear()
{
    for (int i = 0; i < int(m_count); ++i)
        Release(m_entries[i]);
    std::free(m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void SparseValues::Reserve(int capacity)
{
    if (capacity <= int(m_capacity))
        return;
    // Entries are plain bytes (numbers and owning raw pointers): realloc moves them.
    void* grown = std::realloc(m_entries, sizeof(Entry) * std::size_t(capacity));
    // A failed realloc leaves the old block valid, and m_entries still points to it.
    if (!grown)
        throw std::bad_alloc();
    m_entries = static_cast<Entry*>(grown);
    m_capacity = std::uint32_t(capacity);
}

SparseValues::Entry SparseValues::Make(std::uint16_t index, const Value& value)
{
    // The zeroed payload matters: a bool fills one byte, but operator== compares all eight.
    Entry e{};
    e.index = index;
    const Value::Storage& raw = value.Raw();
    if (auto* b = std::get_if<bool>(&raw)) {
        e.kind = Kind::Bool;
        Store(e.payload, *b);
    } else if (auto* i = std::get_if<qint64>(&raw)) {
        e.kind = Kind::Int;
        Store(e.payload, *i);
    } else if (auto* d = std::get_if<double>(&raw)) {
        e.kind = Kind::Double;
        Store(e.payload, *d);
    } else if (auto* s = std::get_if<QString>(&raw)) {
        e.kind = Kind::Text;
        Store(e.payload, NewText(*s));
    } else {
        e.kind = Kind::Other;
        Store(e.payload, new Value(value));
    }
    return e;
}

// The entry keeps its stale pointer, so the caller must overwrite or drop it afterwards.
void SparseValues::Release(const Entry& e)
{
    if (e.kind == Kind::Text)
        std::free(Load<void*>(e.payload));
    else if (e.kind == Kind::Other)
        delete Load<Value*>(e.payload);
}

Value SparseValues::Read(const Entry& e)
{
    switch (e.kind) {
    case Kind::Bool: return Value(Load<bool>(e.payload));
    case Kind::Int: return Value(Load<qint64>(e.payload));
    case Kind::Double: return Value(Load<double>(e.payload));
    case Kind::Text: return Value(ReadText(Load<void*>(e.payload)));
    case Kind::Other: return *Load<Value*>(e.payload);
    }
    return Value();
}

// Binary search for the first entry whose index is not below the wanted one; when it is absent,
// that is where it has to be inserted. With indexes 3, 7, 9 and a search for 8, lo goes 0, 2 and
// hi goes 3, 2: the result is 2, not found.
int SparseValues::Find(std::uint16_t index, bool& found) const
{
    int lo = 0;
    int hi = int(m_count);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_entries[mid].index < index)
            lo = mid + 1;
        else
            hi = mid;
    }
    found = lo < int(m_count) && m_entries[lo].index == index;
    return lo;
}

Value SparseValues::Get(std::uint16_t index) const
{
    bool found = false;
    const int pos = Find(index, found);
    return found ? Read(m_entries[pos]) : Value();
}

bool SparseValues::Has(std::uint16_t index) const
{
    bool found = false;
    Find(index, found);
    return found;
}

void SparseValues::Set(std::uint16_t index, const Value& value)
{
    bool found = false;
    const int pos = Find(index, found);
    if (value.IsNull()) {
        if (!found)
            return;
        Release(m_entries[pos]);
        // With 5 entries and pos 1, the 3 entries behind it move down one place.
        std::memmove(static_cast<void*>(m_entries + pos), m_entries + pos + 1,
                     sizeof(Entry) * std::size_t(int(m_count) - pos - 1));
        if (--m_count == 0)
            Clear();
        return;
    }
    // The new payload is made first, so a failing allocation leaves the store as it was.
    const Entry made = Make(index, value);
    if (found) {
        Release(m_entries[pos]);
        m_entries[pos] = made;
        return;
    }
    if (m_count == m_capacity) {
        try {
            // Small steps: values arrive one by one when an item is loaded, and
            // a doubling block would leave up to half of it unused.
            Reserve(int(m_capacity) + 4);
        } catch (...) {
            // The new entry is not in the array yet, so Clear would not reach its payload.
            Release(made);
            throw;
        }
    }
    // The ranges overlap, hence memmove. When pos equals m_count, nothing moves and the entry is
    // appended.
    std::memmove(static_cast<void*>(m_entries + pos + 1), m_entries + pos,
                 sizeof(Entry) * std::size_t(int(m_count) - pos));
    m_entries[pos] = made;
    ++m_count;
}

// Visits in ascending index order. The Value is a temporary that ends with the call, and the
// visitor must not change this store, because entries would shift under the loop.
void SparseValues::ForEach(const std::function<void(std::uint16_t, const Value&)>& visit) const
{
    for (int i = 0; i < int(m_count); ++i)
        visit(m_entries[i].index, Read(m_entries[i]));
}

// Both arrays are sorted, so comparing them position by position is enough. Kinds must match too:
// an Int 5 differs from a Double 5.0.
bool operator==(const SparseValues& a, const SparseValues& b)
{
    if (a.m_count != b.m_count)
        return false;
    for (int i = 0; i < int(a.m_count); ++i) {
        const SparseValues::Entry& x = a.m_entries[i];
        const SparseValues::Entry& y = b.m_entries[i];
        if (x.index != y.index || x.kind != y.kind)
            return false;
        // Numbers and flags compare by their bytes; texts and other values by content.
        if (x.kind == SparseValues::Kind::Text) {
            if (!SameText(Load<void*>(x.payload), Load<void*>(y.payload)))
                return false;
        } else if (x.kind == SparseValues::Kind::Other) {
            if (!(*Load<Value*>(x.payload) == *Load<Value*>(y.payload)))
                return false;
        } else if (std::memcmp(x.payload, y.payload, sizeof x.payload) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace qern::rtti
