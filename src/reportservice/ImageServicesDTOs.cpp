#include "reportservice/ImageServicesDTOs.h"

#include "reportservice/DtoMembers.h"

#include <algorithm>

namespace {

constexpr qsizetype kBase64LineLength = 76;

// Base64 as the JSON writer writes it inside a string: "/" as "\/" and the
// CR LF after every 76 characters as "\r\n".
void AppendJsonBase64(QByteArray& out, const QByteArray& plain)
{
    const qsizetype slashes = plain.count('/');
    const qsizetype breaks = plain.isEmpty() ? 0 : (plain.size() - 1) / kBase64LineLength;
    const qsizetype start = out.size();
    out.resize(start + plain.size() + slashes + breaks * 4);
    char* to = out.data() + start;
    const char* from = plain.constData();
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i > 0 && i % kBase64LineLength == 0)
            to = std::copy_n("\\r\\n", 4, to);
        if (from[i] == '/')
            *to++ = '\\';
        *to++ = from[i];
    }
}

} // namespace

QByteArray TPhotoDTO::TakeJson()
{
    const QByteArray plain = photo.toBase64();
    photo = QByteArray();
    QByteArray out;
    // Room for the line breaks (4 in 76) and the escaped slashes (1 in 64 on average).
    out.reserve(plain.size() + plain.size() / 10 + identifier.size() * 6 + 32);
    out += "{\"identifier\":\"";
    out += qern::json::EscapeJsonString(identifier).toUtf8();
    out += "\",\"photo\":\"";
    AppendJsonBase64(out, plain);
    out += "\"}";
    return out;
}

TSignableDocumentDTO TSignableDocumentDTO::FromJson(const QString& text)
{
    const qern::json::Json object = qern::json::ParseJsonObject(text);
    TSignableDocumentDTO dto;
    dto.identifier = qern::reportservice::TextMember(object, "identifier");
    dto.pages = qern::reportservice::TextListMember(object, "pages");
    return dto;
}
