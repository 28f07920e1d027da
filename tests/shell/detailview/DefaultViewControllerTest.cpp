/*
 * Takes a view controller through its life: set the object, create the view in a parent widget,
 * edit, update, free. CreateView builds a line for each mapped property, an edit is reported
 * through two callbacks and raises a changed flag, and UpdateView clears that flag.
 */
#include "shell/detailview/DefaultViewController.h"

#include "DetailViewFixture.h"
#include "ThrownMessage.h"
#include "WidgetsOfType.h"
#include "shell/detailview/DetailViewLayoutGenerator.h"
#include "shell/detailview/DetailViewWidgets.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class DefaultViewControllerTest : public DetailViewFixture {
protected:
    QLineEdit* EditorOf(TDefaultViewController& controller, const char* name)
    {
        // Null when the property has no entry or its editor is something other than a QLineEdit.
        auto* entry = static_cast<TDetailViewBOEditorAdapterItem*>(
            controller.LayoutGenerator()->GetBOEditorAdapter()->FindByPropertyName(QString::fromUtf8(name)));
        return entry ? qobject_cast<QLineEdit*>(entry->editor.data()) : nullptr;
    }
    QWidget parent;
};

} // namespace

TEST_F(DefaultViewControllerTest, EditsReportTheChangeTwiceInOrder)
{
    Map({{"Label", "S100_1"}, {"Watts", "F1"}});
    parent.resize(600, 100);
    TDefaultViewController controller;
    std::vector<std::pair<QString, TBOBaseObject*>> reports;
    controller.OnBOChanged = [&](TBOBaseObject* sender) { reports.push_back({QStringLiteral("changed"), sender}); };
    controller.OnBOHadChanged = [&](TBOBaseObject* sender) { reports.push_back({QStringLiteral("had"), sender}); };
    controller.SetBusinessObject(&item, false);
    controller.CreateView(&parent, nullptr, false); // no group navigation
    EXPECT_EQ(WidgetsOfType<TDetailLine>(&parent).size(), 2u);
    EXPECT_FALSE(controller.IsBOChanged());

    EditorOf(controller, "Label")->setText(QStringLiteral("warm"));
    // Ends the test here if a report is missing, since the next lines index into the list. More
    // than two reports are accepted.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(QStringLiteral("changed"), static_cast<TBOBaseObject*>(&item)));
    EXPECT_EQ(reports[1], std::make_pair(QStringLiteral("had"), static_cast<TBOBaseObject*>(&item)));
    EXPECT_TRUE(controller.IsBOChanged());

    controller.UpdateView(&parent);
    EXPECT_FALSE(controller.IsBOChanged());
    controller.FreeView();
    EXPECT_EQ(controller.GetBO(), nullptr);
    EXPECT_TRUE(WidgetsOfType<TDetailLine>(&parent).empty());
}

TEST_F(DefaultViewControllerTest, RecommendedItemsUseTheirOwnRules)
{
    Map({{"Watts", "F1"}});
    Allow({}, {{"Watts", kFailingRule}}, true, true); // a rule for recommended items only
    parent.resize(600, 100);
    // A new controller per round, so nothing carries over from the ordinary item to the
    // recommended one.
    for (const bool recommended : {false, true}) {
        TDefaultViewController controller;
        controller.SetBusinessObject(&item, recommended);
        controller.CreateView(&parent, nullptr, recommended);
        const auto lines = WidgetsOfType<TDetailLine>(&parent);
        ASSERT_EQ(lines.size(), 1u);
        // The parent is never shown, so isVisible would be false in both rounds; isHidden tells
        // whether the marker itself was hidden.
        EXPECT_EQ(!lines[0]->Marker()->isHidden(), recommended);
        // A second evaluation must keep to the rules the recommended flag chose.
        controller.UpdateGroupStatus();
        EXPECT_EQ(!lines[0]->Marker()->isHidden(), recommended);
        controller.FreeView();
    }
}
