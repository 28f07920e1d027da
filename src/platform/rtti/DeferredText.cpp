#include "platform/rtti/DeferredText.h"

#include <xxhash.h>

namespace qern::rtti {

void DeferredText::Defer(ILazyLoader* loader, QByteArray storedFingerprint)
{
    m_value.reset();
    m_storedFingerprint = std::move(storedFingerprint);
    SetLoader(loader);
}

QByteArray DeferredText::Fingerprint() const
{
    // A text read but not set since is the stored one: its megabytes are not
    // converted again.
    return m_storedFingerprint.isEmpty() ? FingerprintOfText(m_value) : m_storedFingerprint;
}

QByteArray DeferredText::FingerprintOfText(const Nullable<QString>& text)
{
    if (!text)
        return FingerprintOf(QByteArrayView());
    const QByteArray utf8 = text->toUtf8();
    return FingerprintOf(QByteArrayView(utf8.constData(), utf8.size()));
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
