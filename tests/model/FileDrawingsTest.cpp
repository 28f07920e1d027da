// Every write of a file's drawings goes through WriteFileDrawings: over a
// stored text that does not read it writes nothing and names the file, so
// drawings the device could not read are never replaced by new ones.

#include "model/documents/FileDrawings.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"

#include <gtest/gtest.h>

using qern::model::EUnreadableDocument;

namespace {

TDrawingDTOs OneDrawing()
{
    TDrawingDTOs drawings;
    auto drawing = std::make_unique<TDrawingDTO>();
    drawing->id = QStringLiteral("{0A}");
    drawing->title = QStringLiteral("Plan");
    drawings.drawings.push_back(std::move(drawing));
    return drawings;
}

} // namespace

TEST(FileDrawings, AreWrittenOnlyOverStoredDrawingsThatRead)
{
    const TDrawingDTOs drawings = OneDrawing();
    const struct {
        Nullable<QString> stored;
        bool written;
    } cases[] = {
        {std::nullopt, true},
        {QString(), true},
        {QStringLiteral("null"), true},
        {QStringLiteral(R"({"drawings":[]})"), true},
        {QStringLiteral("{"), false},
        {QStringLiteral(R"({"drawings":"none"})"), false},
        {QStringLiteral("[1,2]"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<null>")).toStdString());
        TIBF_File file;
        file.SetFileID(QStringLiteral("F-7"));
        file.SetFileDrawings(c.stored);
        if (c.written) {
            qern::model::WriteFileDrawings(file, drawings);
            EXPECT_EQ(file.FileDrawings(), drawings.ToJSON());
            EXPECT_EQ(qern::model::ReadFileDrawings(file)->drawings.size(), 1u);
            continue;
        }
        try {
            qern::model::WriteFileDrawings(file, drawings);
            ADD_FAILURE() << "written over drawings that do not read";
        } catch (const EUnreadableDocument& e) {
            EXPECT_EQ(e.Column(), "FileDrawings");
            EXPECT_EQ(e.Sentence(), "The drawings of F-7 cannot be read");
        }
        EXPECT_EQ(file.FileDrawings(), c.stored);
    }
}
