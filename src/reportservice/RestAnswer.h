#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The answer a route handler fills; the router writes it once the handler
// has returned. A handler that sets no status answers 200.
class TRestAnswer {
public:
    int Status() const { return m_status == 0 ? 200 : m_status; }
    bool HasStatus() const { return m_status != 0; }
    void SetStatus(int status) { m_status = status; }

    const QByteArray& ContentType() const { return m_contentType; }
    void SetContentType(QByteArray contentType) { m_contentType = std::move(contentType); }
    const QByteArray& Charset() const { return m_charset; }
    void SetCharset(QByteArray charset) { m_charset = std::move(charset); }

    const QByteArray& Content() const { return m_content; }
    void SetContent(QByteArray content) { m_content = std::move(content); }
    // Sets the content as UTF-8 text.
    void SetContentText(const QString& text) { m_content = text.toUtf8(); }

    const QList<QPair<QByteArray, QByteArray>>& Headers() const { return m_headers; }
    // Adds a header, replacing one of the same name.
    void SetHeader(const QByteArray& name, const QByteArray& value);

    // The headers that let the report page read a GET answer. The allowed
    // origin itself is added by the router to every answer.
    void AddReadHeaderSet();
    // The headers of a preflight answer, also sent by the routes that receive
    // documents.
    void AddPreflightHeaderSet();

private:
    int m_status = 0;
    QByteArray m_contentType;
    QByteArray m_charset;
    QByteArray m_content;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
