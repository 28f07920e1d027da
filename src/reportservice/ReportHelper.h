#pragma once

#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>

class TIBF_File;
struct ProgramReports;

// The report templates of the open file's program, as the proposals screen
// lists and loads them. The list comes from the application's report cache
// (whose templates are HTML already) and is shared with it; a program
// without templates gets an empty list of the helper's own.
class TReportHelper {
public:
    // Looks a program's templates up in the cache; null when it has none.
    using TReportCache = std::function<std::shared_ptr<ProgramReports>(const QUuid& programID)>;

    TReportHelper();
    ~TReportHelper();

    // Chooses the list of the file's program: the cached one when the
    // program names reports (its Reports text is not empty) and the cache
    // holds them, else an empty one.
    void SetFile(const TIBF_File* file, const TReportCache& cache);
    // The titles of the reports, in list order.
    QStringList GetReportNames() const;
    // The HTML of the report at index; empty when the index is outside the
    // list or no list was chosen.
    QString GetReport(int index) const;

private:
    std::shared_ptr<ProgramReports> reports;
};
