#pragma once

// One act of the user that writes objects in memory and stores them (a
// popup's Done, a removal) as one unit of work of the local database's
// object manager (TObjectManager::BeginUnitOfWork): when the act raises,
// every object it wrote gets back what it held before, the objects taken
// over in it without a stored row are freed, and no later flush stores what
// it wrote. The manager is reached anew at each step, as an act may replace
// it (a damaged data file kept aside); units nest, the outermost one alone
// puts back.

#include <utility>

namespace qern::orm {
class TObjectManager;
}

namespace qern::model {

class TUnitOfWork {
public:
    TUnitOfWork();
    ~TUnitOfWork();
    TUnitOfWork(const TUnitOfWork&) = delete;
    TUnitOfWork& operator=(const TUnitOfWork&) = delete;
    void PutBack();

private:
    qern::orm::TObjectManager* Alive() const;
    qern::orm::TObjectManager* m_manager;
};

template <typename F>
decltype(auto) InUnitOfWork(F&& work)
{
    TUnitOfWork unit;
    try {
        return std::forward<F>(work)();
    } catch (...) {
        unit.PutBack();
        throw;
    }
}

} // namespace qern::model
