#pragma once

// Photo references: "mobile://<name>" for a photo taken on this device (kept
// in the photos folder), "portal://<name>" for one that lives on the server.
// TEncodeDecodeBase keeps a list of such texts as comma text.

#include <QString>
#include <QStringList>

class TEncodeDecodeBase {
public:
    QStringList data;

    void FromString(const QString& text);
    QString ToString() const;
};

class TPhotosEncodeDecode : public TEncodeDecodeBase {
public:
    // True when the URI begins with "mobile", any case.
    static bool IsMobile(const QString& uri);
    // The URI without its "mobile://" and "portal://" parts, trimmed.
    static QString PhotoFileName(const QString& uri);
    // Replaces the URI by "portal://" and its file name.
    static void SetToPortalURI(QString& uri);
    // The photo's path in the photos folder. Raises qern::EUnsafeFileName when
    // the name is not a plain file name, so a reference from a document or
    // the server never reaches outside the folder.
    static QString PhotoFilePath(const QString& uri);
};
