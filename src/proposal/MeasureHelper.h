#pragma once

// Measure documents outside the engine: one document wrapped for the screens
// that edit a file's measures (TMeasureHelper), the measures an assessor can
// recommend for a file (TMeasureTemplates: the program's library, then the
// four built-in custom measures), and the one document of custom measures.

#include "proposal_dto/ProposalDTOs.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TIBF_File;
class TIBF_Program;

class TMeasureHelper {
public:
    // Replaces the document: "", blanks and "null" give an empty one; other
    // text that is not a measures document raises and keeps the current one.
    void FromJSONString(const QString& jsonstring);
    // The document's text; empty without a document.
    QString ToJSONString() const;
    Measure* GetMeasure(const QString& id) const;
    // The measure at the position; raises EProposalEngineError outside the document.
    Measure* GetMeasure(int index) const;
    // Takes the measure itself: its id moves to templateMeasureID, it and its
    // incentives get new ids, and it is appended.
    Measure* AddMeasure(std::unique_ptr<Measure> newMeasure);
    void DeleteMeasure(const QString& measureID);

    std::unique_ptr<TMeasures> measures; // null until FromJSONString
};

class TMeasureTemplates {
public:
    // Appends the program's cached library (when the file's program has a
    // library) and, unless ignoreCustomMeasures, the custom measures. The set
    // shares the documents, so they stay readable after a cache reload.
    void SetFile(TIBF_File* theFile, bool ignoreCustomMeasures);
    // Appends the four custom measures, in order, with new ids.
    static void AddCustomMeasures(TMeasures& theMeasures);
    // The distinct class-identifier scopes of the set's pre-conditions, as
    // first spelt (compared without regard to letter case).
    QStringList GetProgramClassIdentifiers(TIBF_Program* theProgram) const;

    std::vector<std::shared_ptr<TMeasures>> measures;
};

// The custom measures of the run (empty until InitCustomMeasureTemplates).
std::shared_ptr<TMeasures> GlobalCustomMeasures();
// Fills GlobalCustomMeasures with the four custom measures; later calls change nothing.
void InitCustomMeasureTemplates();
