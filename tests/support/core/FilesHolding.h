#pragma once

// The files under a folder, at any depth, whose bytes hold a text (in UTF-8
// or UTF-16): what a test reads back to show that a secret was stored
// nowhere, the data file and its journal included.

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

inline QStringList FilesHolding(const QString& folder, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            found << file.fileName();
    }
    return found;
}
