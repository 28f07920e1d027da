// The one reader of stored documents: a text that does not read raises one
// error kind that names the holder (file, area, item, program) and the part
// before the parser's message; a reader's own error of that kind passes
// through unchanged; the recorder sees each read.

#include "model/documents/StoredDocument.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"

#include <gtest/gtest.h>

using qern::model::EUnreadableDocument;
using qern::model::ReadStageDocument;

namespace {

// An unsaved file with an area, an item and a client. Links and lists own
// nothing, so the test owns each part; the file goes first.
struct Owners {
    std::unique_ptr<TIBF_ClientInfo> client{new TIBF_ClientInfo};
    std::unique_ptr<TIBF_AreaItem> ownedItem{new TIBF_AreaItem};
    std::unique_ptr<TIBF_Area> ownedArea{new TIBF_Area};
    std::unique_ptr<TIBF_File> owned{new TIBF_File};
    TIBF_File& file = *owned;
    TIBF_Area& area = *ownedArea;
    TIBF_AreaItem& item = *ownedItem;
    TIBF_Program program;
    Owners()
    {
        client->SetCompany(QStringLiteral("Harbor View Dental Clinic"));
        file.SetClientInfo(client.get());
        area.SetName(QStringLiteral("Reception"));
        area.SetFile(&file);
        file.Areas().Add(&area);
        item.SetName(QStringLiteral("T8 troffer"));
        item.SetArea(&area);
        area.AreaItems().Add(&item);
        program.SetTitle(QStringLiteral("Efficiency Plus"));
    }
};

EUnreadableDocument Failure(const TObject& owner, const QString& column, const QString& text)
{
    try {
        ReadStageDocument<JSONModel_FileHistoryItems>(owner, column, text);
    } catch (const EUnreadableDocument& e) {
        return e;
    }
    ADD_FAILURE() << "read";
    throw std::runtime_error("read");
}

} // namespace

TEST(StoredDocument, AFailureNamesTheOwnerAndThePartBeforeTheParsersMessage)
{
    Owners o;
    const struct {
        const TObject* owner;
        QString column;
        QString sentence;
    } cases[] = {
        {&o.file, "History", "The History of Harbor View Dental Clinic cannot be read"},
        {&o.file, "FileMeasures", "The measures of Harbor View Dental Clinic cannot be read"},
        {&o.area, "Configuration", "The Configuration of area Reception cannot be read in Harbor View Dental Clinic"},
        {&o.item, "History", "The History of item T8 troffer in Reception cannot be read in Harbor View Dental Clinic"},
        {&o.program, "ClassIdentifiers", "The class identifiers of program Efficiency Plus cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        const EUnreadableDocument e = Failure(*c.owner, c.column, QStringLiteral("{"));
        EXPECT_EQ(e.Sentence(), c.sentence);
        EXPECT_EQ(&e.OwnerClass(), &c.owner->ClassType());
        EXPECT_EQ(e.Column(), c.column);
        EXPECT_TRUE(e.Reason().contains("[json.exception.parse_error")) << e.Reason().toStdString();
        EXPECT_EQ(e.Message(), c.sentence + ".\n" + e.Reason());
        // Still a parse error to those who catch one.
        EXPECT_NE(dynamic_cast<const qern::json::EJsonParseError*>(&e), nullptr);
    }
}

TEST(StoredDocument, TheRecorderSeesEveryReadSoundOrNot)
{
    Owners o;
    QStringList seen;
    qern::model::SetDocumentReadRecorder(
        [&](const qern::rtti::ClassInfo& owner, const QString& column) { seen << owner.name + "." + column; });
    ReadStageDocument<JSONModel_FileHistoryItems>(o.file, QStringLiteral("History"), QString());
    EXPECT_THROW(ReadStageDocument<JSONModel_AreaHistoryItems>(o.area, QStringLiteral("History"), QStringLiteral("[")),
                 EUnreadableDocument);
    // An error of a reader nested inside passes through as raised.
    EXPECT_THROW(qern::model::ReadStoredDocument(o.item, QStringLiteral("History"), QString(),
                                                 [&](const QString&) {
                                                     return ReadStageDocument<JSONModel_FileConfigItems>(
                                                         o.program, QStringLiteral("ClassIdentifiers"),
                                                         QStringLiteral("{"));
                                                 }),
                 EUnreadableDocument);
    qern::model::SetDocumentReadRecorder(nullptr);
    ReadStageDocument<JSONModel_FileHistoryItems>(o.file, QStringLiteral("History"), QString());
    EXPECT_EQ(seen,
              QStringList({"TIBF_File.History", "TIBF_Area.History", "TIBF_AreaItem.History",
                           "TIBF_Program.ClassIdentifiers"}));
}
