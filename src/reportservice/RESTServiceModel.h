#pragma once

#include <QByteArray>

class TIBF_File;
struct ProposalResultProjections;
class TMeasuresEngine;

// The report model the proposals screen publishes for the report service:
// the engine and its current result projections, owned by neither the model
// nor the service. The engine replaces its projections on every
// recalculation, so the screen publishes a new model after each one.
//
// One service lock, living as long as the application, guards the published
// model: handlers hold it from reading it until their answer is built; the UI
// thread holds it to publish, replace or withdraw a model and to change the
// engine or the open file while a model is published. It is recursive, and
// nobody shows a dialog or runs a nested event loop while holding it.
class TRESTServiceModel {
public:
    TRESTServiceModel(ProposalResultProjections* resultProjections, TMeasuresEngine* measureEngine);
    TRESTServiceModel(const TRESTServiceModel&) = delete;
    TRESTServiceModel& operator=(const TRESTServiceModel&) = delete;

    // Acquire and release the service lock (the same lock for every model).
    static void Enter();
    static void Leave();

    // The /file answer as UTF-8 bytes, written on its first read and served
    // from here until the model is replaced or the file changes: the page
    // reads the file several times, and it is the largest answer by far.
    // Whoever changes the file or the engine while the model is published
    // (under the lock) calls FileChanged.
    const QByteArray& FileAnswer(TIBF_File* file);
    void FileChanged();

    ProposalResultProjections* resultProjections = nullptr;
    TMeasuresEngine* measureEngine = nullptr;

private:
    QByteArray m_fileAnswer;
    const TIBF_File* m_fileAnswerOf = nullptr;
};

// Holds the service lock for its scope.
class TRESTServiceLock {
public:
    TRESTServiceLock() { TRESTServiceModel::Enter(); }
    ~TRESTServiceLock() { TRESTServiceModel::Leave(); }
    TRESTServiceLock(const TRESTServiceLock&) = delete;
    TRESTServiceLock& operator=(const TRESTServiceLock&) = delete;
};
