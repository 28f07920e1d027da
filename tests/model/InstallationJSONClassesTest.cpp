/*
 * Checks the small installation documents by filling them through their own methods or from text
 * and comparing the exact JSON they write, so key order and number format count too. Lookups by
 * name decide whether an entry is updated or appended. The test clock supplies predictable ids for
 * new entries.
 */
#include "model/documents/InstallationJSONClasses.h"

#include "DocumentTestClock.h"

#include <gtest/gtest.h>

using namespace qern::json;

TEST(InstallationJSONClasses, MaterialCheckStatesListEveryAskedMaterial)
{
    TMaterialCheckStates states;
    DocumentFromObjectString(states, QString()); // the file state's empty text
    // Asking for an unknown material also adds it as unchecked, so a query changes the document.
    EXPECT_FALSE(states.GetOrAddState(QStringLiteral("Pipe wrap")));
    EXPECT_EQ(DocumentToString(states),
              QStringLiteral("{\"items\":[{\"isChecked\":false,\"materialName\":\"Pipe wrap\"}]}"));

    states.SetOrAddState(QStringLiteral("Pipe wrap"), true);
    // Names compare case-sensitively, so this adds a second item and leaves the first one checked.
    states.SetOrAddState(QStringLiteral("pipe wrap"), false);
    EXPECT_TRUE(states.GetOrAddState(QStringLiteral("Pipe wrap")));
    EXPECT_EQ(DocumentToString(states),
              QStringLiteral("{\"items\":[{\"isChecked\":true,\"materialName\":\"Pipe wrap\"},"
                             "{\"isChecked\":false,\"materialName\":\"pipe wrap\"}]}"));
}

TEST(InstallationJSONClasses, LostMaterialsSetFindAndDelete)
{
    DocumentTestClock clock;
    JSONModel_LostMaterials lost;
    EXPECT_EQ(lost.GetLostMaterial(QStringLiteral("LED")), nullptr);
    lost.SetOrAddMaterial(QStringLiteral("LED"), 2, QStringLiteral("broken"));
    lost.SetOrAddMaterial(QStringLiteral("Valve"), 1.5, QString());
    // The second LED call updates quantity and reason in place: the entry keeps its position and
    // its first id.
    lost.SetOrAddMaterial(QStringLiteral("LED"), 3, QStringLiteral("stolen"));
    EXPECT_EQ(DocumentToString(lost),
              QStringLiteral("{\"items\":[{\"id\":\"%1\",\"name\":\"LED\",\"quantity\":3,\"reason\":\"stolen\"},"
                             "{\"id\":\"%2\",\"name\":\"Valve\",\"quantity\":1.5,\"reason\":\"\"}]}")
                  .arg(DocumentTestClock::Guid(1), DocumentTestClock::Guid(2)));

    // The lower-case name matches nothing, and deleting an unknown material is no error.
    lost.DeleteMaterial(QStringLiteral("led"));
    EXPECT_EQ(lost.Items.size(), 2u);
    lost.DeleteMaterial(QStringLiteral("LED"));
    ASSERT_EQ(lost.Items.size(), 1u);
    EXPECT_EQ(lost.GetLostMaterial(QStringLiteral("Valve")), lost.Items[0].get());
}

TEST(InstallationJSONClasses, SmallDocumentsWriteTheirKeys)
{
    JSONModel_InstallerIDs ids;
    DocumentFromObjectString(ids, QStringLiteral("{\"items\":[{\"id\":\"7\",\"name\":\"jo\"}]}"));
    // The key missing from the input is written as an empty text, and the output follows the
    // document's key order, not that of the input.
    EXPECT_EQ(DocumentToString(ids), QStringLiteral("{\"items\":[{\"fullName\":\"\",\"name\":\"jo\",\"id\":\"7\"}]}"));

    JSONModel_AdditionalMaterials materials;
    materials.Items.push_back(std::make_unique<JSONModel_AdditionalMaterial>());
    materials.Items[0]->Name = QStringLiteral("Caulk");
    materials.Items[0]->Quantity = 0.1;
    EXPECT_EQ(DocumentToString(materials),
              QStringLiteral("{\"items\":[{\"name\":\"Caulk\",\"quantity\":0.1,\"unit\":\"\",\"binLocation\":\"\","
                             "\"sku\":\"\",\"location\":\"\"}]}"));

    EXPECT_EQ(DocumentToString(JSONModel_AdditionalNote()),
              QStringLiteral("{\"name\":\"\",\"originalItem\":\"\",\"originalNote\":\"\"}"));
}
