#include "reportservice/RESTServiceModel.h"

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
