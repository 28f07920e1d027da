#pragma once

// What the measures engine's documents held when a popup's Done began. The
// documents are the screen's, which its leave, a close or a stop writes: a
// Done that edits them and then fails to save gives them back what they held,
// so nothing of it is stored later and Done again stores it once. Left by an
// exception it puts the documents back; left normally it keeps the edits.

#include "proposal/MeasuresEngine.h"

class TKeptEngineDocuments {
public:
    explicit TKeptEngineDocuments(TMeasuresEngine* engine); // null: keeps nothing
    ~TKeptEngineDocuments();
    TKeptEngineDocuments(const TKeptEngineDocuments&) = delete;
    TKeptEngineDocuments& operator=(const TKeptEngineDocuments&) = delete;

    // After a save that committed: what the Done wrote so far is stored and
    // stays.
    void Retake();

private:
    TMeasuresEngine* m_engine;
    TMeasuresEngine::TDocumentsText m_kept;
    int m_exceptionsAtStart;
};
