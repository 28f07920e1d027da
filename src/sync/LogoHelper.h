#pragma once

// Utility name -> logo file associations of the logos folder. The index file
// "associations.json" lies beside the logo files; the helper merges the logo
// lists of the local programs into it and tells which logo files are still
// missing. It never downloads anything. One helper per use.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TLogoHelper {
public:
    // Loads the index file (created empty when missing), keeping only
    // entries whose logo file exists. Raises on an index that is not a logo
    // list or names one utility twice.
    void Initialize();
    // Initialize, or, when the index does not read, an empty index (the
    // programs' lists fill it again); the failure is kept for Unreadable().
    void InitializeOrStartEmpty();
    // Writes the associations over the index file.
    void Save();
    // Merges every local program's logos (a later program wins), saves, and
    // returns the logo file names not yet in the folder.
    // A program whose logo list does not read is left out and kept for Unreadable().
    QStringList IntegrateProgramAndFileLogos();
    // What could not be read, each as a sentence naming it and what was
    // done ("The logos of program X cannot be read; ...").
    const QStringList& Unreadable() const { return unreadable; }
    // The logo file's bytes; empty when the utility is unknown or its file
    // missing or not a regular file directly in the logos folder.
    QByteArray GetLogoData(const QString& utilityName) const;
    // The decoded logo; a null image under the same conditions.
    QImage GetLogoBitmap(const QString& utilityName) const;

    // In insertion order.
    QList<QPair<QString, QString>> Associations() const { return associations; }

private:
    void Set(const QString& utilityName, const QString& logoFilename);
    // The logo file's path, or empty when the name is not a plain file name.
    QString LogoPath(const QString& logoFilename) const;

    QList<QPair<QString, QString>> associations;
    QStringList unreadable;
};

// "associations.json" in the logos folder.
QString LogoIndexFileName();
