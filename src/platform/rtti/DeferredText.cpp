#include "platform/rtti/DeferredText.h"

#include <xxhash.h>

namespace qern::rtti {

void DeferredText::Defer(ILazyLoader* loader, QByteArrayView storedFingerprint)
{
    m_value.reset();
    m_storedFingerprint = FingerprintOf(storedFingerprint);
    SetLoader(loader);
}

void DeferredText::SetStored(Nullable<QString> value, QByteArrayView storedFingerprint)
{
    m_value = std::move(value);
    m_storedFingerprint = FingerprintOf(storedFingerprint);
}

void DeferredText::MarkStored(QByteArrayView storedFingerprint)
{
    if (IsLoaded())
        m_storedFingerprint = FingerprintOf(storedFingerprint);
}

bool DeferredText::Forget(ILazyLoader* loader)
{
    if (!loader || !HoldsStoredText())
        return false;
    m_value.reset(); // the fingerprint stays: it is the stored text's
    SetLoader(loader);
    return true;
}

QByteArray DeferredText::Fingerprint() const
{
    // A text read but not set since is the stored one: its megabytes are not
    // converted again.
    return m_storedFingerprint.isEmpty() ? FingerprintOfText(m_value) : m_storedFingerprint;
}

// Taken of the fingerprint the object manager stores with the text (of its
// UTF-8), as Defer takes an unread text's: a text gives the same fingerprint
// read or unread, and an unread one is never read for it.
QByteArray DeferredText::FingerprintOfText(const Nullable<QString>& text)
{
    if (!text)
        return FingerprintOf(FingerprintOf(QByteArrayView()));
    const QByteArray utf8 = text->toUtf8();
    return FingerprintOf(FingerprintOf(QByteArrayView(utf8.constData(), utf8.size())));
}

QByteArray DeferredText::FingerprintOf(QByteArrayView utf8)
{
    // A fast hash, not a cryptographic one: it tells a changed text from the
    // one it was taken of, over megabytes at every start. The null text is
    // all zeros, which no text hashes to in practice.
    if (!utf8.data())
        return QByteArray(sizeof(XXH128_canonical_t), '\0');
    XXH128_canonical_t digest;
    XXH128_canonicalFromHash(&digest, XXH3_128bits(utf8.data(), std::size_t(utf8.size())));
    return QByteArray(reinterpret_cast<const char*>(digest.digest), sizeof digest.digest);
}

} // namespace qern::rtti
