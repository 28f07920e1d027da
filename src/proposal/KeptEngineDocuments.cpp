#include "proposal/KeptEngineDocuments.h"

#include "platform/Exception.h"
#include "platform/Log.h"

#include <exception>

TKeptEngineDocuments::TKeptEngineDocuments(TMeasuresEngine* engine)
    : m_engine(engine), m_exceptionsAtStart(std::uncaught_exceptions())
{
    Retake();
}

TKeptEngineDocuments::~TKeptEngineDocuments()
{
    if (!m_engine || std::uncaught_exceptions() <= m_exceptionsAtStart)
        return;
    try {
        m_engine->PutBackDocuments(m_kept);
    } catch (const std::exception& e) {
        // The engine's own text reads back; should it not, the edits stay
        // rather than a second exception ending the program.
        LogWarning(QStringLiteral("The measures were not put back after a failed save: ") + qern::ExceptionMessage(e));
    }
}

void TKeptEngineDocuments::Retake()
{
    if (m_engine)
        m_kept = m_engine->DocumentsText();
}
