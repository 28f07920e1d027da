/*
 * Writes the JSON answer that carries the configured service address and reads a posted PDF
 * document from its JSON body; the PDF stays Base64 text here and is not decoded.
 */
#include "reportservice/WebComponentDTOs.h"

#include "reportservice/DtoMembers.h"

using qern::reportservice::TextMember;

QString TConfigJSON::ToJson() const
{
    qern::json::Json object = qern::json::Json::object();
    object["url"] = qern::json::FromQString(url);
    return qern::json::WriteJson(object);
}

TPDFDocumentDTO TPDFDocumentDTO::FromJson(const QString& text)
{
    const qern::json::Json object = qern::json::ParseJsonObject(text);
    TPDFDocumentDTO dto;
    dto.identifier = TextMember(object, "identifier");
    dto.pdf = TextMember(object, "pdf");
    dto.documentType = TextMember(object, "documentType");
    return dto;
}
