/*
 * Maps the signable documents to and from JSON, for the container and for each entry. The keys are
 * part of the stored text, so a renamed key no longer matches what was saved under the old one.
 */
#include "model/documents/SignableDocuments.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<TSignableDocument>& TSignableDocument::Fields()
{
    using C = TSignableDocument;
    // Built once, on the first call; later calls return the same map.
    static const auto map = JsonFieldMap<C>()
                                .String("name", &C::Name)
                                .StringList("pages", &C::Pages)
                                .Bool("isSigned", &C::IsSigned)
                                .Bool("isStoredAsPhotos", &C::IsStoredAsPhotos)
                                .Bool("isPDF", &C::IsPDF)
                                .String("documentType", &C::DocumentType)
                                .DateTime("lastChanged", &C::LastChanged);
    return map;
}

const JsonFieldMap<TSignableDocuments>& TSignableDocuments::Fields()
{
    static const auto map = JsonFieldMap<TSignableDocuments>().ObjectList("documents", &TSignableDocuments::Documents);
    return map;
}
