/*
 * Guards the report model with one process-wide recursive lock and keeps the serialized file
 * between reads. The lock is not taken in here, so callers hold it around the calls.
 */
#include "reportservice/RESTServiceModel.h"

#include "model/entities/BuildingFoundation.h"
#include "model/json/QuendraJSONSerializer.h"

#include <QRecursiveMutex>

namespace {

QRecursiveMutex& ServiceLock()
{
    // Never destroyed: it must outlive every model and every handler.
    static auto* lock = new QRecursiveMutex;
    return *lock;
}

} // namespace

TRESTServiceModel::TRESTServiceModel(ProposalResultProjections* resultProjections, TMeasuresEngine* measureEngine)
    : resultProjections(resultProjections), measureEngine(measureEngine)
{ }

void TRESTServiceModel::Enter() { ServiceLock().lock(); }

void TRESTServiceModel::Leave() { ServiceLock().unlock(); }

const QByteArray& TRESTServiceModel::FileAnswer(TIBF_File* file)
{
    // A changed file keeps its address, so the pointer test only notices a different file; edits
    // show up only after FileChanged. The returned reference sees its bytes replaced by the next
    // rewrite.
    if (m_fileAnswer.isEmpty() || m_fileAnswerOf != file) {
        TQuendraJsonSerializer serializer;
        m_fileAnswer = serializer.ToJsonUtf8(file);
        m_fileAnswerOf = file;
    }
    return m_fileAnswer;
}

void TRESTServiceModel::FileChanged()
{
    m_fileAnswer = QByteArray();
    m_fileAnswerOf = nullptr;
}
