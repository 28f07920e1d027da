#pragma once

#include <QTemporaryDir>

// Points the documents folder at a fresh temporary folder for one test.
class TempDocuments {
public:
    TempDocuments();
    ~TempDocuments();
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
