#pragma once

// The bodies of the photo routes: one image as Base64, and a document the
// report page hands back for signing.

#include <QByteArray>
#include <QString>
#include <QStringList>

// A photo or logo answered by GET /photos/photo/... and /photos/logo/...
struct TPhotoDTO {
    QString identifier;
    QByteArray photo; // the image's bytes

    // {"identifier":"...","photo":"<Base64>"} with a CR LF after every 76
    // Base64 characters, escaped as the JSON writer escapes them. Photos run
    // to megabytes: the text is written in one pass and the photo's bytes are
    // freed once encoded, so bytes, Base64 and text are never held at once.
    QByteArray TakeJson();
};

// The body of POST /photos/photo and /photos/pdf.
struct TSignableDocumentDTO {
    QString identifier; // the document's name
    QStringList pages; // one Base64 text per page

    // Reads a JSON object whose "identifier" is a text and whose "pages" is
    // an array of texts (either may be absent or null). Anything else raises
    // EJsonParseError.
    static TSignableDocumentDTO FromJson(const QString& text);
};
