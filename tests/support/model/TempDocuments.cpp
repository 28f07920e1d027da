/*
 * Redirects the documents folder, and resets it before m_dir deletes the directory.
 */
#include "TempDocuments.h"

#include "model/DataFolders.h"

TempDocuments::TempDocuments() { SetDocumentsFolder(m_dir.path()); }

TempDocuments::~TempDocuments() { SetDocumentsFolder(QString()); }
