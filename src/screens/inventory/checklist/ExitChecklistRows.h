#pragma once

// The rows and texts of the exit checklist, built from the measures, their
// qualification results and the items that fail validation.

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <vector>

class TIBF_AreaItem;
struct Measure;
struct TMeasureQualificationResult;

// One row of "Missing Detail Data": an existing item (its copies across the
// file) or a recommended item of a transformation.
class TControllerControllerExitChecklistDTO {
public:
    bool isRecommendedItem = false;
    QList<TIBF_AreaItem*> areaItems; // not owned
    QString measureID;
    QString transformationID;
    QString name;
    qint64 totalCount = 0; // units over every area
    QString jsonString; // the recommended item's text in its transformation
    QString note;
};

// One row of "Qualification Details".
struct TQualificationDetailRow {
    QString title;
    QString det1;
    QString det2;
    QRgb statusColour = 0;
};

// More rows than this are not listed; the header asks for a narrower search.
constexpr int kQualificationRowLimit = 200;

inline constexpr QRgb kStatusQualified = 0x80287D25;
inline constexpr QRgb kStatusApplicable = 0xFFFFFABD;
inline constexpr QRgb kStatusNotQualified = 0xFF000000;

// The measure's row; pre and post are its two results (either may be null: not qualified).
TQualificationDetailRow QualificationDetailRow(const Measure& measure, const TMeasureQualificationResult* pre,
                                               const TMeasureQualificationResult* post);
// The header of the qualification list for filtered of total measures.
QString QualificationCountText(int filtered, int total);
// The class identifiers the program asks for that no item of the file has,
// in the program's order; both compared without regard to letter case.
QStringList MissingClassIdentifiers(const QStringList& programClasses, const QStringList& fileClasses);
